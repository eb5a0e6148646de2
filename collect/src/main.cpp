// Placeholder entry point until the run driver lands.
#include <cstdio>
int main() { return 0; }
