#include "app/startup.h"

int main(int argc, char** argv) { return crv::app::start(argc, argv); }
