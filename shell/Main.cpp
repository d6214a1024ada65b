// The program corvalen.

#include "shell/Program.h"

int main(int argc, char** argv)
{
    return shell::RunCorvalen(argc, argv);
}
