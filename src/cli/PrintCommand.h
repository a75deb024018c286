#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// phonebook-cli print BOOK OUT.pdf [--order number|reading] [--layout list|quick]: the printed phonebook as a
// PDF file, as the program prints it. The only command that uses Qt: it paints the pages on Qt's offscreen
// platform, so it needs no display, and makes its application object itself while it runs.
int RunPrintCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
