// Gridmere: gridmere [document]
#include "app/Program.h"

int main(int argc, char** argv)
{
    return gmRunProgram(argc, argv);
}
