// Defines one global integer that starts at zero, and nothing else.
int modavel_scenes_placeholder = 0;
