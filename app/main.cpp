/*
 * Passes the arguments after the program name to runApp, returning its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/app.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return engine::app::runApp(args, std::cout, std::cerr);
}
