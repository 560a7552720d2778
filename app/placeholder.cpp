// Defines one global integer, set to zero, and nothing else.
int modavel_app_placeholder = 0;
