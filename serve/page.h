#pragma once

namespace readout::serve {

// The page served at /: one file with its styles and script, needing nothing from elsewhere.
extern const char* const pageHtml;

}  // namespace readout::serve
