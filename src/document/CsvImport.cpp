#include "document/CsvImport.h"

void CsvImport::Run(QWidget* /*owner*/) {
    (void)document_;
}
