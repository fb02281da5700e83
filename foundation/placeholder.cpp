// Defines one global int with external linkage, initialised to zero.
int foundation_placeholder;
