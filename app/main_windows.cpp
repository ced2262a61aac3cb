#include "app/program_links_windows.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    crv::app::install_windows_program_links();
    return crv::app::start(argc, argv);
}
