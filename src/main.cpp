/*
 * Passes the command line to DoorMain and returns its result as exit status.
 */
#include "app/door_main.h"

int main(int argc, char** argv) { return lark::DoorMain(argc, argv); }
