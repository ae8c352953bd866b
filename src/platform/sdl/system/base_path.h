// The folder that holds the running program, as SDL finds it on every system the game ships on.
#pragma once

#include <string>

namespace qm {

// With a trailing separator; "" when the system cannot say.
std::string program_folder();

}  // namespace qm
