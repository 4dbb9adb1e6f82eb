// The program's entry: Quorvel, or Ashquor in the grayscale build.
#include "app/qv_application.h"

int main(int argc, char** argv)
{
    return qv_main(argc, argv);
}
