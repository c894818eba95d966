/*
 * Translates engines to their names and back; parseEngine compares with what engineName returns,
 * so each name is spelled in one place.
 */
#include "host/engine.h"

namespace readout::host {

std::string engineName(Engine engine) {
    switch (engine) {
        case Engine::exact:
            return "exact";
        case Engine::harder:
            return "harder";
        case Engine::learned:
            return "learned";
    }
    return "";
}

// Leaves engine as it was when no name matches; case counts.
bool parseEngine(const std::string& name, Engine& engine) {
    for (const Engine candidate : allEngines) {
        if (name == engineName(candidate)) {
            engine = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace readout::host
