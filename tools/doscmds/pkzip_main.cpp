/*
 * Hands the arguments to ArchiverMain with "PKZIP" and TranslatePkzip.
 */
#include "archiver_main.h"

int main(int argc, char** argv) {
  return lark::doscmds::ArchiverMain("PKZIP", lark::doscmds::TranslatePkzip, argc, argv);
}
