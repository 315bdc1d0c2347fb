/*
 * Compiles declarations of integers, strings, constants and register records, and the assignments
 * that store into variables. Outside procedures a variable's bytes are emitted at the current
 * position of the code buffer and initial values are written there at compile time; elsewhere it
 * gets a negative address in the frame data, and an initializer becomes run-time code through
 * Assign. Integer, string and constant lists loop over names separated by commas. Addresses depend
 * on g_code.pc or the local data size at that moment, so the order of allocating, initializing and
 * logging matters.
 */
#include "decls/variables.h"

#include <algorithm>

#include "codegen/code_buffer.h"
#include "codegen/expressions.h"
#include "codegen/fixups.h"
#include "decls/definition_log.h"
#include "decls/unit.h"
#include "base/diagnostics.h"
#include "base/limits.h"
#include "source/lexer.h"
#include "source/source.h"

namespace quip {

namespace {

constexpr int kIntegerBytes = 4;
constexpr int kStringHeaderBytes = 2;
// Room for ten integers. DeclareRegister places a local record by this size but claims its frame
// bytes member by member, so it must equal the members' total.
constexpr int kRegisterBytes = 40;
// Picks the bits of a type that decide how Assign stores into it. The combinations 0x010, 0x020,
// 0x810 and 0x820 have a store; what else remains ends in a fatal error.
constexpr std::uint32_t kStorageMask = 0x830;
constexpr std::uint32_t kStoreInteger = 0x010;
constexpr std::uint32_t kStoreString = 0x020;
constexpr std::uint32_t kStoreThroughAddress = 0x810;
constexpr std::uint32_t kStoreVarString = 0x820;

bool AtTopLevel() { return CurrentContext() == Context::TopLevel; }

// Flags of a variable that has its storage: inside dll and binary blocks
// it also counts as used.
std::uint32_t DefinedFlags() { return sf::kDefinition | (g_unit.external ? sf::kUsed : 0); }

// Writes the low word first. The unsigned cast keeps sign bits out of the shift: -2 becomes 0xFFFE
// at offset and 0xFFFF at offset + 2.
void PatchDword(int offset, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    PatchWord(offset, static_cast<int>(v & 0xFFFF));
    PatchWord(offset + 2, static_cast<int>(v >> 16));
}

void EmitZeros(int bytes) {
    for (int i = 0; i < bytes; ++i) EmitByte(0);
}

// Makes room for element `index` of a global array, growing open arrays.
void StoreElement(Symbol& array, int index, std::int32_t value) {
    // With the array at 100, index 2 lies at 108, so zeros are emitted until pc reaches 112.
    // Growth needs the array to be the last thing in the buffer; a fixed array already has its
    // bytes and is only patched.
    int offset = array.address + kIntegerBytes * index;
    while (g_code.pc < offset + kIntegerBytes) EmitDword(0);
    PatchDword(offset, value);
}

// "[" elements "]" of a global array: a comma moves to the next element.
void ArrayInitializer(Symbol& array) {
    ExpectOpenBracket();
    bool open = array.count < 0;
    int index = 0;
    int last = 0;
    // Only the index just past the end of a fixed array is reported; elements beyond that are
    // dropped without a message.
    auto store = [&](std::int32_t value, const Token& item) {
        if (!open && index == array.count) {
            Report(Msg::TooManyElementsInArray, item.pos);
        } else if (open || index < array.count) {
            StoreElement(array, index, value);
            last = std::max(last, index);
        }
    };
    while (g_lexer.token.kind != TokenKind::CloseBracket && g_lexer.token.kind != TokenKind::EndOfFile) {
        const Token item = g_lexer.token;
        // Storing 0 at each comma gives elements left blank a value: [1,,3] yields 1, 0, 3, and
        // [5,] yields two elements.
        if (item.kind == TokenKind::Comma) {
            ++index;
            store(0, item);
            GetNextToken();
        } else {
            store(ConstantExpression(), item);
        }
    }
    // Empty brackets still give one element, the zero that AllocateInteger emitted.
    if (open) array.count = last + 1;
    ExpectCloseBracket();
}

// "[" n "]" or, for a global, "[" "]" after an integer name (internal mode).
void ArrayDimension(Symbol& s) {
    GetNextToken();
    if (g_lexer.token.kind == TokenKind::CloseBracket && AtTopLevel()) {
        // A negative count marks an open array until ArrayInitializer sets the real one. Hence a
        // written length below 1 is a syntax error.
        s.count = -1;
    } else {
        std::int32_t n = ConstantExpression();
        if (n < 1) SyntaxError();
        s.count = n;
    }
    ExpectCloseBracket();
    s.type = vt::kIntegerArray;
    s.size = kIntegerBytes;
}

// An open array starts with room for one element. For a local the frame data grows first, so that
// the address is the lowest byte: if the size goes from 8 to 20 for three elements, the address is
// -20.
void AllocateInteger(Symbol& s) {
    int elements = s.count > 0 ? s.count : 1;
    if (AtTopLevel()) {
        s.address = g_code.pc;
        EmitZeros(kIntegerBytes * elements);
    } else {
        AddLocalData(kIntegerBytes * elements);
        s.address = -LocalDataSize();
    }
}

void RecordVariable(Symbol& s) {
    s.debugSlot = AtTopLevel() ? 0 : g_unit.procedureCount;
}

// The storage of a global (from `start` to here) counts towards the
// variable total of the map file.
void LogGlobalStorage(const Symbol& s, int start) {
    // Locals take no bytes in the code buffer. The size logged is pc minus start, so callers must
    // log after an initializer has grown the array.
    if (!AtTopLevel()) return;
    RecordDefinition(Definition{DefinitionKind::Variable, s.name, start, g_code.pc - start, 0, false, false, &s});
}

}  // namespace

// Returns the last symbol declared, or the procedure when `proc` follows the type keyword.
Symbol* DeclareIntegers(bool allowProcedure) {
    GetNextToken();
    if (allowProcedure && g_lexer.token.kind == TokenKind::Proc) return CompileProcedure(vt::kInteger);
    Symbol* s = nullptr;
    while (true) {
        const SourcePos name = g_lexer.token.pos;
        s = DeclareCurrentToken(AtTopLevel() ? kDeclareGlobal : 0).symbol;
        s->kind = SymbolKind::Data;
        s->type = vt::kInteger;
        s->size = kIntegerBytes;
        ExpectIdentifier("variable or constant");
        if (g_source.internalMode && g_lexer.token.kind == TokenKind::OpenBracket) ArrayDimension(*s);
        int start = g_code.pc;
        AllocateInteger(*s);
        RecordVariable(*s);
        // An open array takes the initializer path even without an equals sign, so that
        // ExpectEquals demands one.
        bool openArray = s->count < 0;
        if (g_lexer.token.kind != TokenKind::Equals && !openArray) {
            if (AtTopLevel()) s->flags |= DefinedFlags();
        } else if (!AtTopLevel()) {
            // A local's initial value is an ordinary assignment, which also sets kDefinition.
            // Clearing kUsed afterwards keeps the initializer from counting as a use.
            Assign(false, *s, name);
            s->flags &= ~sf::kUsed;
        } else {
            ExpectEquals();
            if ((s->type & vt::kArray) != 0) {
                ArrayInitializer(*s);
            } else {
                // Overwrites the four zero bytes AllocateInteger has just emitted, so no code runs
                // for a global's initial value.
                PatchDword(s->address, ConstantExpression());
            }
            s->flags |= DefinedFlags();
        }
        LogGlobalStorage(*s, start);
        if (g_lexer.token.kind != TokenKind::Comma) break;
        GetNextToken();
    }
    return s;
}

Symbol* DeclareStrings(bool allowProcedure) {
    GetNextToken();
    if (allowProcedure && g_lexer.token.kind == TokenKind::Proc) return CompileProcedure(vt::kString);
    Symbol* s = nullptr;
    while (true) {
        StartStatementTemporaries();
        const SourcePos name = g_lexer.token.pos;
        s = DeclareCurrentToken(AtTopLevel() ? kDeclareGlobal : 0).symbol;
        s->kind = SymbolKind::Data;
        s->type = vt::kString;
        RecordVariable(*s);
        ExpectIdentifier("variable");
        ExpectOpenBracket();
        if (!AtTopLevel()) {
            if (g_lexer.token.kind == TokenKind::CloseBracket) ReportHere(Msg::LocalStringLengthRequired);
            s->size = StringLengthConstant();
            // The size counts text only: a string of length 10 takes 12 frame bytes with its
            // length word.
            AddLocalData(s->size + kStringHeaderBytes);
            s->address = -LocalDataSize();
            ExpectCloseBracket();
            if (g_lexer.token.kind == TokenKind::Equals) {
                Assign(false, *s, name);
                s->flags &= ~sf::kUsed;
            } else {
                Emit(Op::InitLocalString, s->address);
            }
        } else {
            // Taken before the length and text are read; SetPc returns here later, so bytes
            // emitted while reading them are overwritten by the storage.
            s->address = g_code.pc;
            bool hasLength = g_lexer.token.kind != TokenKind::CloseBracket;
            int length = hasLength ? StringLengthConstant() : 0;
            ExpectCloseBracket();
            s->flags |= DefinedFlags();
            std::string text;
            if (g_lexer.token.kind == TokenKind::Equals) {
                GetNextToken();
                ExprValue v;
                ConstantString(v);
                // A value of character type carries its code in `value`, not in `text`, so it is
                // turned into a one-character string first.
                text = v.type == vt::kCharacter ? std::string(1, static_cast<char>(v.value)) : v.text;
                // A string holds at most 255 characters, also without a declared length.
                if (!hasLength) length = std::min(static_cast<int>(text.size()), kMaxStringLength);
                if (static_cast<int>(text.size()) > length) {
                    Report(Msg::StringTruncated, v.pos);
                    text.resize(static_cast<std::size_t>(length));
                }
            } else if (!hasLength) {
                ReportHere(Msg::ConstantExpressionExpected);
            }
            // The storage: the current length, the text, zeros up to the maximum.
            SetPc(s->address);
            // Length 5 with the text "ab" emits the word 2, two text bytes and three zeros, seven
            // bytes in all.
            EmitWord(static_cast<int>(text.size()));
            EmitBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
            EmitZeros(length - static_cast<int>(text.size()));
            s->size = length;
            LogGlobalStorage(*s, s->address);
        }
        if (g_lexer.token.kind != TokenKind::Comma) break;
        GetNextToken();
    }
    return s;
}

// With `single`, the name is already current and its value follows without an equals sign.
// Otherwise a name without a value gets the previous value plus one, starting from 0: a, b = 10, c
// gives 1, 10, 11.
void DeclareConstants(bool single) {
    if (!single) GetNextToken();
    std::int32_t value = 0;
    while (true) {
        // Constants in a key assignment are declared global too, though AtTopLevel is false there.
        bool global = CurrentContext() == Context::TopLevel || CurrentContext() == Context::KeyAssignment;
        Symbol* s = DeclareCurrentToken(global ? kDeclareGlobal : 0).symbol;
        GetNextToken();
        bool explicitValue = single;
        if (!single && g_lexer.token.kind == TokenKind::Equals) {
            GetNextToken();
            explicitValue = true;
        }
        if (!explicitValue) {
            ++value;
        } else if (g_lexer.token.kind == TokenKind::StringLiteral && g_lexer.token.length == 1) {
            // A one-character literal stands for its code; the unsigned cast keeps codes above 127
            // positive.
            value = static_cast<unsigned char>(g_lexer.token.text[0]);
            GetNextToken();
        } else {
            value = ConstantExpression();
        }
        s->kind = SymbolKind::Data;
        s->type = vt::kInteger;
        // Replaces the flags instead of adding to them. A constant gets no storage; its value
        // lives in the symbol.
        s->flags = sf::kConstant | sf::kUsed | sf::kDefinition;
        s->value = value;
        if (single || g_lexer.token.kind != TokenKind::Comma) break;
        GetNextToken();
    }
}

void DeclareRegister() {
    GetNextToken();
    Symbol* s = DeclareCurrentToken(AtTopLevel() ? kDeclareGlobal : 0).symbol;
    s->kind = SymbolKind::Data;
    s->type = vt::kRegister;
    s->size = kRegisterBytes;
    // The frame data has not grown yet, so the full record size is subtracted here. From 8 bytes
    // the record lies at -48 and its members at -48, -44 and so on, while the loop claims the
    // space.
    s->address = AtTopLevel() ? g_code.pc : -(LocalDataSize() + kRegisterBytes);
    RecordVariable(*s);
    DeclareRegisterMembers(*s);
    int index = 0;
    for (Symbol* m : s->members->Symbols()) {
        if (AtTopLevel()) {
            m->address = g_code.pc;
            EmitDword(0);
        } else {
            m->address = s->address + kIntegerBytes * index;
            AddLocalData(kIntegerBytes);
        }
        ++index;
    }
    LogGlobalStorage(*s, s->address);
    GetNextToken();
}

// The emitted code pushes where to store before it evaluates the right side: start and length of a
// substring, then the target's address. The store instruction chosen at the end relies on that
// order.
ValueType Assign(bool allowIndex, Symbol& target, SourcePos position) {
    bool substring = false;
    bool element = false;
    if (allowIndex && g_lexer.token.kind == TokenKind::OpenBracket) {
        if (IsStringClass(target.type)) {
            GetNextToken();
            ExprValue start;
            NumericValue(start);
            PushAccumulator();
            ExprValue length;
            if (g_lexer.token.kind == TokenKind::Colon) {
                GetNextToken();
                NumericValue(length);
            } else if (g_lexer.token.kind == TokenKind::CloseBracket) {
                EmitLoadInteger(1);
            } else if (g_lexer.token.kind == TokenKind::DotDot) {
                // The start is pushed a second time because the subtraction uses one copy. For
                // [3..5], start minus end is -2, negated 2, incremented to a length of 3.
                PushAgain();
                GetNextToken();
                NumericValue(length);
                EmitOpcode(Op::Sub);
                EmitOpcode(Op::Negate);
                EmitOpcode(Op::Increment);
            } else {
                SyntaxError();
            }
            PushAccumulator();
            ExpectCloseBracket();
            substring = true;
        } else if ((target.type & vt::kArray) != 0) {
            EmitAddressOf(target);
            PushAccumulator();
            GetNextToken();
            ExprValue index;
            NumericValue(index);
            ExpectCloseBracket();
            // Takes the byte size of the whole array, element size times count. The element
            // address is then pushed for StoreIndirect.
            EmitArrayElementStore(target.size * target.count);
            PushAccumulator();
            element = true;
        }
    }
    ExpectEquals();
    // A by-reference variable holds the address of its target, so its content is pushed as the
    // place to store.
    if ((target.type & vt::kByReference) != 0 && !element && (target.type & vt::kArray) == 0) {
        EmitLoadVariable(target);
        PushAccumulator();
    } else if (IsStringClass(target.type)) {
        if (target.type == vt::kStringParam) ReportHere(Msg::ConstantStringParameter);
        EmitAddressOf(target);
        PushAccumulator();
    }
    ExprValue v;
    {
        ValueContextGuard storing(true);
        ParseExpression(v);
    }
    NormalizeBoolean(v);

    std::uint32_t storage = target.type & kStorageMask;
    if (element) storage = kStoreThroughAddress;
    bool character = v.type == vt::kCharacter;
    // The substring stores have no character form, unlike the whole-string copies, so a single
    // character is made a string first.
    if ((storage == kStoreString || storage == kStoreVarString) && character && substring) {
        CharacterToString(v);
        character = false;
    }
    switch (storage) {
    case kStoreInteger: EmitStoreVariable(target); break;
    case kStoreString:
        Emit(substring ? Op::SubStore : (character ? Op::StrCopyChar : Op::StrCopy), target.size);
        break;
    case kStoreThroughAddress: EmitOpcode(Op::StoreIndirect); break;
    // The maximum length is not a compile-time operand here but is loaded from the target's length
    // slot, so the value must be pushed first to free the accumulator.
    case kStoreVarString:
        PushAccumulator();
        EmitLoadLengthSlot(target);
        EmitOpcode(substring ? Op::SubStoreRuntime : (character ? Op::StrCopyCharRuntime : Op::StrCopyRuntime));
        break;
    default: Fatal(Msg::InvalidAssignment); break;
    }
    // Reported at the target's name, after the store has been emitted.
    if (ClassOf(target.type) != ClassOf(v.type)) Report(Msg::TypeMismatch, position);
    target.flags |= sf::kDefinition;
    return v.type;
}

}  // namespace quip
