#include "temari.h"

int main() { return temari_main(); }
