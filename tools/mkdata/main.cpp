// tessaro-mkdata: builds the fileblocks of a data directory from text sources and dumps them.
#include "mkdata.hpp"

int main(int argc, char** argv) { return tessaro::mkdata::Main(std::vector<std::string>(argv + 1, argv + argc)); }
