// Variables, constants and register records, and assignment to them.
#pragma once

#include "source/token.h"
#include "symbols/symbols.h"

namespace quip {

Symbol* DeclareIntegers(bool allowProcedure);
Symbol* DeclareStrings(bool allowProcedure);
void DeclareConstants(bool single);
void DeclareRegister();
// Compiles "= expression" (with allowIndex, an index or substring before
// it) storing into `target`, whose name stood at `namePosition`; returns
// the type of the right side.
ValueType Assign(bool allowIndex, Symbol& target, SourcePos namePosition);

}  // namespace quip
