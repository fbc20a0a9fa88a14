// Gives the test programs' precompiled-header target the program it stands for.
int main() { return 0; }
