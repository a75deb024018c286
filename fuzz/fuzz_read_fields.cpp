// The import's line reader on any bytes. Every line's fields, written back with JoinFields, read as the
// same fields: what the reader gives, the writer can keep.
#include "data/entry/CsvLine.h"
#include "data/files/CCsvFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CCsvFile file;
    file.OpenBytes(std::string(reinterpret_cast<const char*>(data), size));
    FieldList fields;
    FieldList again;
    int lines = 0;
    while (file.ReadFields(fields)) {
        if (fields.empty() || ++lines > static_cast<int>(size) + 1) {
            std::abort(); // every line has a field; no more lines than bytes
        }
        SplitLine(JoinFields(fields, true), again, true);
        if (again != fields) {
            std::abort();
        }
    }
    return 0;
}
