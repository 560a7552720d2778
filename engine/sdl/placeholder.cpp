// Defines one global integer set to zero, and no behaviour.
int modavel_platform_placeholder = 0;
