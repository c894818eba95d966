#pragma once

#include <string>

namespace readout::host {

// How an image is read: exact (ocrPredict), harder (libreadout-scan.so over it) or learned (libreadout-reader.so,
// rows read whole, every reading with a confidence and its corners).
enum class Engine { exact, harder, learned };

// Every engine, in the order of their values.
constexpr Engine allEngines[] = {Engine::exact, Engine::harder, Engine::learned};

// The engine used when none is named.
constexpr Engine defaultEngine = Engine::learned;

// Its name on the command line.
std::string engineName(Engine engine);

// The engine a name stands for; false for any other name.
bool parseEngine(const std::string& name, Engine& engine);

}  // namespace readout::host
