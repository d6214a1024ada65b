// The program corvalen.

#include "app/RealProgram.h"

int main(int argc, char** argv)
{
    return app::RunCorvalen(argc, argv);
}
