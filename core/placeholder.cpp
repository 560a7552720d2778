// Defines one global integer, set to zero, and nothing else.
int modavel_game_placeholder = 0;
