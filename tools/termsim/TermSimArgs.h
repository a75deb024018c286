#pragma once

#include "termsim/TermSimOptions.h"

#include <string>
#include <vector>

// termsim's command line. The usage text is made from the same table as the parser, so --help lists every
// option there is. Pure functions; any thread.
enum class TermSimArgsResult { Run, Help, Invalid };

// Fills options from the arguments (without the program's name); on Invalid, error says why.
TermSimArgsResult ParseTermSimArgs(const std::vector<std::string>& args, TermSimOptions& options, std::string& error);
std::string TermSimUsage();
