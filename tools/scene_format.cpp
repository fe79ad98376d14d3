// Prints the scene format from the loader's own tables: `tw-scene-format schema` the JSON schema
// for editors, `tw-scene-format describe` the description for people. tools/scene_schema.py
// writes them into scenes/ and checks that the committed ones are current.
#include <cstring>
#include <iostream>

#include <tw/scene_format.hpp>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "schema") == 0) {
        std::cout << tw::format::schemaJson() << "\n";
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "describe") == 0) {
        std::cout << tw::format::describe();
        return 0;
    }
    std::cerr << "usage: tw-scene-format schema|describe\n";
    return 2;
}
