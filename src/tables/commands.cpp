// The command table: every built-in command the editor executes, by name.
//
// Rows are sorted by name without regard to letter case (upper-case forms
// compared byte by byte, a name before every longer name it begins). A row of
// kind kNoArgs is used for a call without arguments; a call with arguments
// uses the row that follows it: the same name with "+" appended, or
// "isAutoLoaded2". Those variant rows are never found by name.
//
// Columns: hidden (found only in internal mode), name, result type, maximum
// length of a string result, opcode, call kind with the repeatable bit, count
// of trailing parameters that may be left out, parameter list, and the note of
// a command that is not supported.
//
// Opcodes:
// - 1..109 (one byte) belong to commands without a parameter list, so that a
//   key or a command map can bind them bare; they go to the movement and
//   editing commands that keys bind most. Every repeatable command is among
//   them, which keeps its repeat loop short.
// - From 256 up, the other public commands, numbered in table order around
//   the numbers that the compiler emits by name (cmd::) and a few fixed ones.
// - The internal (hidden) commands sit at the top of the space, up to 1402,
//   so that public numbers need not move when an internal command is added.
// - Excluded: the formatting steps (cmd::kFormatSteps) and the getter and
//   setter commands of the editor variables, which are reached only through
//   Set and Query.
#include <array>
#include <cstddef>
#include <cstdint>

#include "tables/builtin_tables.h"
#include "tables/name_order.h"

namespace quip::tables {
namespace {

// Defines the fixed table of built-in commands and proves its rules while compiling, so that a
// wrong row stops the build instead of misleading the running program. Short constants for kinds,
// types and parameters feed the parameter lists, the lists feed the rows of kCommands, and the
// checks, the name slots and the length masks are all computed from those rows. A lookup goes
// through FindCommandRow to one row, and the position of that row matters: the row after a kNoArgs
// row serves the call with arguments, and IsVariantRow looks one row back to recognise it. The
// data is constant and needs no start-up step, so the four functions at the end may be called in
// any order.
constexpr std::uint8_t kOrd = static_cast<std::uint8_t>(CallKind::Ordinary);
// Marks the bare half of a pair. A row of this kind cannot stand alone: CountKinds demands that
// the next row is its variant, and ArgumentlessRowsHaveNoParameters demands an empty list. Giving
// a lone command this kind, or separating it from its partner, stops the build.
constexpr std::uint8_t kNoArgs = static_cast<std::uint8_t>(CallKind::NoArguments);
// Query is the first of eight kinds, ending with ToggleInt, that one row each uses. CountKinds
// turns such a kind into an index by subtracting Query, so the enumerators of CallKind have to
// keep these eight within a run of eight values that starts at Query.
constexpr std::uint8_t kQuery = static_cast<std::uint8_t>(CallKind::Query);
// The Toggle row carries cmd::kNoCode and no parameters, while the hidden ToggleInt row has a real
// opcode and takes one long. The visible row therefore serves to recognise the name, and an opcode
// must not be read from it.
constexpr std::uint8_t kToggle = static_cast<std::uint8_t>(CallKind::Toggle);
// Set works like Toggle and Query: a visible row without a code, beside hidden rows that have one.
// NoCodeRowsAreKnown excuses these three by kind and not by name, so a new row given one of the
// three kinds would pass that check but fail the count of one row per kind.
constexpr std::uint8_t kSet = static_cast<std::uint8_t>(CallKind::Set);
// QueryInt and QueryStr take the same single long parameter and differ in what they give back: an
// integer with length 0, or a string of up to 255 characters. The kind and the result type of such
// a row have to be changed together.
constexpr std::uint8_t kQueryInt = static_cast<std::uint8_t>(CallKind::QueryInt);
constexpr std::uint8_t kQueryStr = static_cast<std::uint8_t>(CallKind::QueryStr);
// SetInt and SetStr are the two rows that combine a long with a value left in the accumulator.
// Each has a result of the same type as the value it takes, so their rows have result type kInt
// with length 0 and kString with length 255.
constexpr std::uint8_t kSetInt = static_cast<std::uint8_t>(CallKind::SetInt);
constexpr std::uint8_t kSetStr = static_cast<std::uint8_t>(CallKind::SetStr);
// Only an integer form of toggling exists in the table. It closes the run of eight kinds: its
// distance from Query has to be 7, the last index of KindCounts::variableAccess.
constexpr std::uint8_t kToggleInt = static_cast<std::uint8_t>(CallKind::ToggleInt);
// Used by Format, Message, Warn, Write and WriteLine. Their parameter lists are empty, just like
// that of a plain command such as Alarm, so it is the kind and not the list that tells the two
// sorts apart.
constexpr std::uint8_t kList = static_cast<std::uint8_t>(CallKind::FormattedList);
// An ordinary call with the repeatable bit set in the same byte. Kind() has to leave that bit out,
// because CountKinds counts these rows as Ordinary; IsRepeatable() reads the bit. Using this
// constant brings two duties, both checked by OneByteRowsAreBare: the opcode must be a one-byte
// code and the parameter list must be empty.
constexpr std::uint8_t kRep = kOrd | kRepeatable;

// Result types.
constexpr ValueType kNone = vt::kNone;
// The result type belongs to a row, not to a name. Lower, Upper and Flip give a boolean when
// called bare, but their "+" rows give a string, so the type must be taken from the row that
// matches the call, after the choice between the pair has been made.
constexpr ValueType kBool = vt::kBoolean;
constexpr ValueType kInt = vt::kInteger;
// Four commands give a character: GetDirSeparator, GetDrive, PickDrive and TranslateToLiteralCh.
// As for numbers and booleans, the length column must be 0 for them; a character is not treated as
// a string of length 1.
constexpr ValueType kChar = vt::kCharacter;
// The one result type that needs a length. ResultsAndOptionalCountsValid refuses a string row
// whose length is 0 or is not in the list of IsResultLength, and refuses a length on a row of
// another type.
constexpr ValueType kString = vt::kString;

// One parameter each: its value type and its push mode.
constexpr ParamPair kWordArg{vt::kInteger, pm::kWord};              // numbers that fit 16 bits
// The type says what an argument is and the mode how it is passed, so vt::kInteger appears in six
// pairs here with six different modes. Choosing the wrong pair still gives a number, but one
// passed in another way, which is why the number of uses of each mode is checked at the end of the
// table. This pair accounts for 82 of the 123 long parameters.
constexpr ParamPair kLongArg{vt::kInteger, pm::kLong};              // line numbers, sizes, handles, ids
// In every list that uses it, this pair stands at the end, and in every row with such a list it is
// among the parameters that may be left out. AskFilename has two of them and an optional count of
// 2. A required number uses kWordArg or kLongArg instead.
constexpr ParamPair kIntArg{vt::kInteger, pm::kInteger};            // options and flags
// Four parameters use this pair: one each in Delay and PressKey and two in Sound. It shares the
// ordinary mode with kCharArg and kTextArg, so the check on that mode counts 4 numbers, 21
// characters and 24 texts together as 49.
constexpr ParamPair kNumArg{vt::kInteger, pm::kOrdinary};           // keys, tones and delays
// Five parameters use it, in OutByte, PokeByte, PutAttr, PutAttrXY and PutNCharAttr. The
// word-sized counterparts OutWord and PokeWord use kWordArg for the value in the same place.
constexpr ParamPair kByteArg{vt::kInteger, pm::kByte};              // attributes and port bytes
// Only SetInt uses this pair, as its second and last parameter. The position matters: a value kept
// in the accumulator must be the one produced last, so no list puts another parameter after one of
// this mode.
constexpr ParamPair kIntAccArg{vt::kInteger, pm::kAccumulator};    // a last value left in the accumulator
// Differs from kCharArg in the mode alone, and the two are not interchangeable. PutChar, PutCharH,
// PutCharV, PutCharXY, PutCharHXY and PutOemChar pass the character as a byte through this pair.
constexpr ParamPair kCharByteArg{vt::kCharacter, pm::kByte};        // characters written to the screen
// The ordinary form of a character. Besides the tests and the bookmark commands, PutOemCharH,
// PutOemCharV and PutNCharAttr use it although they write to the screen, so the choice between
// this pair and kCharByteArg has to be looked up for each command and cannot be told from its
// purpose.
constexpr ParamPair kCharArg{vt::kCharacter, pm::kOrdinary};        // characters tested or named
// The most used string form, with 152 parameters. The 255 is the size given to the temporary,
// equal to the longest string result a row can declare, so the result of one string command fits
// as the argument of the next.
constexpr ParamPair kStringArg{vt::kString, pm::TempResult(255)};   // a string copied into a temporary
// Passes a string operand without the TempResult mode that kStringArg carries. Some lists mix both
// on purpose: in StrFind the first two strings use this pair and the third uses kStringArg.
// Replacing one with the other moves a parameter between the counts 76 and 152 checked below.
constexpr ParamPair kStrValArg{vt::kString, pm::kStrVal};           // string operands of string functions
// A temporary of 32 instead of 255. It is counted as a mode of its own, because TempResult(32) and
// TempResult(255) are different values to CountMode. Nine parameters use it, among them the first
// parameter of Val and the second of GetToken.
constexpr ParamPair kStr32Arg{vt::kString, pm::TempResult(32)};     // short names, number text, delimiters
// An ordinary string parameter. In every list that has one it comes first, and the lists for
// message boxes repeat it directly after; PopWinOpen is the exception, where it follows five
// words.
constexpr ParamPair kTextArg{vt::kString, pm::kOrdinary};           // prompts, titles and messages
// Used where a command works on memory through the string itself: ClearBit, SetBit, GetStrAttr,
// fRead, fRead2, fWrite and ReadCompressedLine. GetStrAttr has two such parameters, which makes
// eight in total.
constexpr ParamPair kStrPtrArg{vt::kString, pm::kStrPtr};           // raw buffers
// The string counterpart of kIntAccArg, used by SetStr alone and again in last position. SetInt
// and SetStr differ in nothing else in their lists.
constexpr ParamPair kStrAccArg{vt::kString, pm::kAccumulator};     // a last string left in the accumulator
// Needs a variable, not an expression, as the type vt::kVarString says. The mode kStrRef sets it
// apart from kVarStrArg, which has the same type: commands that hand back a result use this one,
// such as FindFirstFile with the record that FindNextFile and FindFileClose take again.
constexpr ParamPair kStrRefArg{vt::kVarString, pm::kStrRef};        // a string variable the command fills
// Has the type of kStrRefArg but a mode of its own. Nine commands use it, one parameter each: Ask,
// AskFilename, AskNumeric, AskPopWin, lRead, lReadNumeric, PickFile, Read and ReadNumeric.
constexpr ParamPair kVarStrArg{vt::kVarString, pm::kVarString};     // a string variable edited by the user
// The variable's type keeps a constant from being passed, while the mode is the plain long one.
// These parameters are therefore counted with the long numbers: 40 of the 123 come from here, 16
// of them from the four commands that use kFourIntRefParams.
constexpr ParamPair kIntRefArg{vt::kVarInteger, pm::kLong};         // an integer variable the command sets
// Procedure names, key definitions, menus, data definitions and help definitions all travel as
// words, like small numbers, and only the type tells them apart. Together they make up 14 of the
// 228 parameters with mode kWord.
constexpr ParamPair kProcArg{vt::kProcName, pm::kWord};
// Being left empty is not the same as being left out. HookDisplay has an optional count of 0, so
// all four positions belong to the call, yet each may be empty. The extra bit also makes this a
// separate mode for CountMode, which compares whole values, so these four are not part of the 228
// words.
constexpr ParamPair kOptProcArg{vt::kProcName, pm::kWord | pm::kMayBeEmpty};  // may be left empty
// Accepts a variable of whatever type and leaves its address in the accumulator. For Addr that
// already is the result, so its row needs no opcode; Ofs, Seg and Ptr take the same parameter and
// then have an opcode of their own to work on it.
constexpr ParamPair kAnyVarArg{vt::kAnyVariable, pm::kAccumulator};  // its address is the value
// Names a key definition, as taken by Enable, Disable and InsertKeyAssignments. The mode is that
// of a plain word, so only the type stops a number from being passed here.
constexpr ParamPair kKeyDefArg{vt::kKeyDefRef, pm::kWord};
// One parameter type covers both a menu and an integer variable, so that SetMenuBar, its single
// user, needs no second row. Where two forms differ in the number of arguments, the table uses a
// pair of rows instead.
constexpr ParamPair kMenuOrIntArg{vt::kMenuOrIntegerVar, pm::kWord};
constexpr ParamPair kDataDefArg{vt::kDataDefRef, pm::kWord};
constexpr ParamPair kHelpDefArg{vt::kHelpDefRef, pm::kWord};
// Used once, by Intr. It is passed in the long mode, so it adds one to the count of long
// parameters although it is neither a number nor an integer variable by type.
constexpr ParamPair kRegisterArg{vt::kRegister, pm::kLong};

// Parameter lists shared by several commands, named by their parameters.
constexpr ParamPair kAnyVarParams[] = {kAnyVarArg};
// For PutChar and PutOemChar. The single character is passed as a byte, unlike the character in
// kCharParams.
constexpr ParamPair kCharByteParams[] = {kCharByteArg};
// For PutCharH and PutCharV. It looks like kCharWordParams, but the character goes as a byte here
// and in the ordinary mode there; exchanging the two lists would leave the types right and change
// the way the first argument is passed.
constexpr ParamPair kCharByteWordParams[] = {kCharByteArg, kWordArg};
// Shared by 17 rows, mostly the argument forms of character tests. Each test of the pair kind,
// such as isDigit, has a bare row without parameters and a "+" row with this list, so isDigit()
// and isDigit with a character end up at opcodes 553 and 554.
constexpr ParamPair kCharParams[] = {kCharArg};
// For PutOemCharH and PutOemCharV, which pass their character in the ordinary mode while PutCharH
// and PutCharV pass it as a byte.
constexpr ParamPair kCharWordParams[] = {kCharArg, kWordArg};
constexpr ParamPair kDataDefParams[] = {kDataDefArg};
// Four variables that the command sets, in GetDate, GetPositionInfo, GetVideoInfo and
// GetWindowInfo. None of these rows has optional parameters, so a caller must supply all four
// variables even when it wants one of the values.
constexpr ParamPair kFourIntRefParams[] = {kIntRefArg, kIntRefArg, kIntRefArg, kIntRefArg};
// For MakeEditWindow and Window, which require all four numbers. PopWinOpen and DrawBox begin with
// four words too, but continue with more parameters and have lists of their own.
constexpr ParamPair kFourWordParams[] = {kWordArg, kWordArg, kWordArg, kWordArg};
constexpr ParamPair kHelpDefParams[] = {kHelpDefArg};
// For the two hidden commands InsertTopic and XlatHelp. The definition comes first and the string
// second, and both are required.
constexpr ParamPair kHelpDefStringParams[] = {kHelpDefArg, kStringArg};
// Used by 15 rows, each with an optional count of 1. Such a command can therefore be called bare
// or with one value through the same row and the same opcode, as Sort does with 844. That is the
// other way to allow both forms, beside a kNoArgs row with a partner.
constexpr ParamPair kIntParams[] = {kIntArg};
// Two variables set by the command. RealToVirtualScreen and VirtualToRealScreen use it for their
// pair of values, as GetCharWidthHeight and GetMaxRowsCols do; both variables must be given.
constexpr ParamPair kIntRefIntRefParams[] = {kIntRefArg, kIntRefArg};
// Disable takes the key definition alone, whereas Enable has a second, optional word and therefore
// its own list. InsertKeyAssignments is the other user.
constexpr ParamPair kKeyDefParams[] = {kKeyDefArg};
// The list does not fix how many arguments are needed; the row does. Random uses it with an
// optional count of 2 and so accepts zero, one or two numbers, while the other users, such as
// AdjPtr and CompareLines, require both.
constexpr ParamPair kLongLongParams[] = {kLongArg, kLongArg};
// Some rows make the single number optional and others do not. KillFile and UnloadBuffer have an
// optional count of 1 and can be called bare; EmptyBuffer reaches the same freedom with two rows,
// where EmptyBuffer+ requires the number.
constexpr ParamPair kLongParams[] = {kLongArg};
// For fRead and the hidden fRead2. fWrite begins with the same three parameters and adds an
// optional one, so it cannot share this list.
constexpr ParamPair kLongStrPtrLongParams[] = {kLongArg, kStrPtrArg, kLongArg};
constexpr ParamPair kNumParams[] = {kNumArg};
// For UnHook and the hidden HookDebugger. Hook puts a word before the procedure, so it has a
// separate list; UnHook needs the procedure only.
constexpr ParamPair kProcParams[] = {kProcArg};
// For ExistGlobalVar, GetGlobalInt and GetGlobalStr. The setters SetGlobalInt and SetGlobalStr
// begin with the same 32-byte name and then add the value.
constexpr ParamPair kStr32Params[] = {kStr32Arg};
// For ClearBit and SetBit, which reach the string as a raw buffer. GetBit takes the same two
// arguments but passes the string as an operand, through kStrValWordParams, so the three bit
// commands do not share one list.
constexpr ParamPair kStrPtrWordParams[] = {kStrPtrArg, kWordArg};
// Five commands take one string variable and nothing else. FindNextFile and FindFileClose expect
// the variable that FindFirstFile filled, so the three rows have to keep the same type and mode
// for it.
constexpr ParamPair kStrRefParams[] = {kStrRefArg};
// For GetNextConnection and NextDiskConnection. Both words are required, since neither row has an
// optional count.
constexpr ParamPair kStrRefWordParams[] = {kStrRefArg, kWordArg};
// The usual list of a command that reads one string, with 30 rows. Most FF commands use it to
// decode a record; FFName alone needs an extra word and takes kStrValWordParams.
constexpr ParamPair kStrValParams[] = {kStrValArg};
// For NumTokens and StripToken. GetToken starts with the same two strings and adds a word, in its
// own list. The second string goes through the short temporary.
constexpr ParamPair kStrValStr32Params[] = {kStrValArg, kStr32Arg};
// LTrim, RTrim and Trim may leave out the second string, whereas EditDistance, EquiStr and
// StrCount need both. The optional count in the row makes the difference, so one array can serve
// both groups.
constexpr ParamPair kStrValStrValParams[] = {kStrValArg, kStrValArg};
// Pos and RPos may leave out the word, InsStr may not. A call of Pos with two strings is therefore
// complete, while the same call of InsStr lacks an argument.
constexpr ParamPair kStrValStrValWordParams[] = {kStrValArg, kStrValArg, kWordArg};
// Nine rows share it. The word is required except in FFName, whose optional count of 1 allows a
// call with the record alone.
constexpr ParamPair kStrValWordParams[] = {kStrValArg, kWordArg};
// For DelStr and GetStr, where both numbers are required. SubStr has the same three parameters in
// kSubStrParams but may leave the last one out.
constexpr ParamPair kStrValWordWordParams[] = {kStrValArg, kWordArg, kWordArg};
// The most frequent list with an option value: 22 rows, each with an optional count of 1, so the
// string alone is enough. In the pairs it belongs to the "+" row, as in EditFile: the bare call
// uses opcode 104, and a call with one or two arguments uses 365.
constexpr ParamPair kStringIntParams[] = {kStringArg, kIntArg};
// SetBufferInt may leave out the last number; SetFileDateTime needs both. A change to this array
// for the sake of one command reaches the other as well.
constexpr ParamPair kStringLongLongParams[] = {kStringArg, kLongArg, kLongArg};
// For the commands on buffer variables: DelBufferVar, ExistBufferVar, GetBufferInt and
// GetBufferStr. Each may leave out the number and is then called with the string alone.
constexpr ParamPair kStringLongParams[] = {kStringArg, kLongArg};
// Shared by 35 rows. Five of them make even the single string optional: GetFreeHistory,
// LinkSynFile, LoadHistory, LoadProfileSectionNames and SaveHistory. Others, such as ExecMacro,
// give the bare call a row of its own, because it has a separate one-byte opcode.
constexpr ParamPair kStringParams[] = {kStringArg};
// Six of the seven users may leave out only the option value. EditBuffer has an optional count of
// 2 and may drop the second string as well. Since optional parameters form a tail, the second
// string can be dropped only together with the value after it.
constexpr ParamPair kStringStringIntParams[] = {kStringArg, kStringArg, kIntArg};
// SetBufferStr may leave out the number, WriteProfileInt may not. The integer counterpart of
// SetBufferStr takes two numbers after its string and uses kStringLongLongParams.
constexpr ParamPair kStringStringLongParams[] = {kStringArg, kStringArg, kLongArg};
// Half of the ten rows that share it require both strings and half may leave out the second:
// Find+, LoadProfileSection, MakeTempName, RemoveProfileSection and SetOutputDriver need only the
// first.
constexpr ParamPair kStringStringParams[] = {kStringArg, kStringArg};
// For AddHistoryStr, which may leave out the last value, and CreateBuffer, which may leave out the
// last two. CreateBuffer therefore takes from one to three arguments.
constexpr ParamPair kStringWordIntParams[] = {kStringArg, kWordArg, kIntArg};
// The word is optional in RenameAndSaveFile, ReplaceFile+ and SearchHelp and required in the other
// six rows. ReplaceFile called bare does not come here: it has its own kNoArgs row with opcode
// 773.
constexpr ParamPair kStringWordParams[] = {kStringArg, kWordArg};
// For SetFont+ and SetPrinterFont, both with an optional last word. SetFont can also be called
// bare through the row before SetFont+; SetPrinterFont has no such row and needs at least two
// arguments.
constexpr ParamPair kStringWordWordParams[] = {kStringArg, kWordArg, kWordArg};
// Seven commands that take one text, among them ListHeader, ListFooter and SetWindowTitle. The
// ordinary mode is used here and not the 255-byte temporary of kStringParams.
constexpr ParamPair kTextParams[] = {kTextArg};
// For AskNumeric and AskPopWin. Ask has the same three parameters in kAskParams, so a change meant
// for the whole family has to be made in both arrays.
constexpr ParamPair kTextVarStrIntParams[] = {kTextArg, kVarStrArg, kIntArg};
// YesNo and SetOpenFilenameFilter may be called with the text alone, as both rows have an optional
// count of 1.
constexpr ParamPair kTextWordParams[] = {kTextArg, kWordArg};
// One row with this list passes three 255-byte temporaries, and the five rows together account for
// 15 of the 152. WriteProfileStr requires all three strings; Replace+, SearchPath,
// RemoveProfileItem and RenameProfileSection may leave out the last.
constexpr ParamPair kThreeStringParams[] = {kStringArg, kStringArg, kStringArg};
// For lRead and lReadNumeric. Only the final option value may be omitted, so these two always need
// the variable and the word.
constexpr ParamPair kVarStrWordIntParams[] = {kVarStrArg, kWordArg, kIntArg};
// For Read, ReadNumeric and PickFile, where the word may be left out. The forms lRead and
// lReadNumeric take one more value and require the word, so a call with the variable alone suits
// Read but not lRead.
constexpr ParamPair kVarStrWordParams[] = {kVarStrArg, kWordArg};
// The usual list for a single small number. The argument rows of many one-byte commands use it,
// such as Copy+, Cut+ and Paste+. ChooseFont, DistanceToTab, GetSynFilename, GetSynLanguageType
// and ViewFinds make the number optional within one row.
constexpr ParamPair kWordParams[] = {kWordArg};
// For GetSynQuote, GetSynSingleLnDlmt and GetSynToEOL: a number goes in and a string variable
// receives the answer, while the boolean result is separate. GetSynMultiLnDlmt fills two variables
// and has its own list.
constexpr ParamPair kWordStrRefParams[] = {kWordArg, kStrRefArg};
// Two required numbers, used for coordinates in GotoXY and VGotoXY and for other pairs, such as in
// OutWord. No row with this list has an optional count.
constexpr ParamPair kWordWordParams[] = {kWordArg, kWordArg};
// For PutStrXY and PutStrEOLXY, which may leave out the last word. PutOemStrXY stops after the
// string and takes no such word, so it has a list of three.
constexpr ParamPair kWordWordStrValWordParams[] = {kWordArg, kWordArg, kStrValArg, kWordArg};
// The same array with two different minimums: PutLineXY has an optional count of 2 and needs three
// arguments, PutStrAttrXY has a count of 1 and needs four.
constexpr ParamPair kWordWordStrValWordWordParams[] = {kWordArg, kWordArg, kStrValArg, kWordArg, kWordArg};

// Parameter lists of single commands.
constexpr ParamPair kAddFFInfoToBufferParams[] = {kStrRefArg, kLongArg};
// Belongs to the row AddLine+, where the number may be left out. With no arguments at all the call
// uses the row AddLine instead, which has the one-byte opcode 40, so this list is used from one
// argument up.
constexpr ParamPair kAddLinePlusParams[] = {kStrValArg, kLongArg};
// Equal in content to kAnyVarParams, but used by the one command of this group without an opcode.
// The argument's address, left in the accumulator, is what Addr yields, so its mode cannot be
// changed without giving Addr code of its own.
constexpr ParamPair kAddrParams[] = {kAnyVarArg};
constexpr ParamPair kAskParams[] = {kTextArg, kVarStrArg, kIntArg};
// Both option values may be left out, so the call takes two, three or four arguments. They go from
// the right: a fourth argument requires the third.
constexpr ParamPair kAskFilenameParams[] = {kTextArg, kVarStrArg, kIntArg, kIntArg};
// With an optional count of 2 the prompt text alone is enough. The second parameter is a string
// passed by temporary and not a variable: the chosen directory comes back as the string result of
// up to 255 characters.
constexpr ParamPair kBrowseDirParams[] = {kTextArg, kStringArg, kIntArg};
// The fifth word may be omitted, so a call has four or five numbers. It is one word longer than
// kFourWordParams for that reason.
constexpr ParamPair kDrawBoxParams[] = {kWordArg, kWordArg, kWordArg, kWordArg, kWordArg};
// Both words are optional here, so the text alone is a complete call, unlike in the lists where a
// word after the text is followed by a variable.
constexpr ParamPair kEditPopWinParams[] = {kTextArg, kWordArg, kWordArg};
// The word is optional, so Enable can be called with the key definition alone, in the same way as
// Disable. Keeping the definition first is what makes that possible, since only a tail can be left
// out.
constexpr ParamPair kEnableParams[] = {kKeyDefArg, kWordArg};
// The middle parameter is filled by the command and must be a variable, while the option value
// after it may be left out. The filled record is what the FF commands read, as a plain string
// operand, and what FindNextFile updates.
constexpr ParamPair kFindFirstFileParams[] = {kStringArg, kStrRefArg, kIntArg};
// All three are required. The handle and the offset are long and the last value is a word, so a
// number that does not fit 16 bits can be used for the offset but not in the last place.
constexpr ParamPair kFSeekParams[] = {kLongArg, kLongArg, kWordArg};
// Extends the list of fRead by an option value that may be left out; with three arguments the call
// has the same form as one of fRead. The buffer is passed as a raw string in both.
constexpr ParamPair kFWriteParams[] = {kLongArg, kStrPtrArg, kLongArg, kIntArg};
// A bookmark's character followed by five integer variables. The row has no optional count, so the
// caller supplies every variable, and the boolean result is separate from them. These five count
// among the long parameters.
constexpr ParamPair kGetBookMarkInfoParams[] = {kCharArg, kIntRefArg, kIntRefArg, kIntRefArg, kIntRefArg, kIntRefArg};
// One string variable and two integer variables, each filled by the command. SetFont+ mirrors it
// with values in place of the variables, and may leave out its last one.
constexpr ParamPair kGetFontParams[] = {kStrRefArg, kIntRefArg, kIntRefArg};
// Three string variables. GetNextProfileSectionName has the two-variable form, and because the
// counts differ, neither command can take the list of the other.
constexpr ParamPair kGetNextProfileItemParams[] = {kStrRefArg, kStrRefArg, kStrRefArg};
constexpr ParamPair kGetNextProfileSectionNameParams[] = {kStrRefArg, kStrRefArg};
// Two strings, a number and a final string that may be left out. GetProfileStr has a string where
// this list has the number, so the third parameter follows the result type of the command: integer
// here, string there.
constexpr ParamPair kGetProfileIntParams[] = {kStringArg, kStringArg, kLongArg, kStringArg};
// Four 255-byte temporaries, the largest number of them in one list. The last string is optional,
// so three arguments make a complete call.
constexpr ParamPair kGetProfileStrParams[] = {kStringArg, kStringArg, kStringArg, kStringArg};
// Both strings are raw buffers and the word after them is required. GetStrAttrXY also fills two
// strings but takes them as string variables, so the two commands do not pass these arguments in
// the same way.
constexpr ParamPair kGetStrAttrParams[] = {kStrPtrArg, kStrPtrArg, kWordArg};
// Two words come before the two string variables and one after them. The order of the parameters
// is the order of the arguments, so the last word cannot be grouped with the first two.
constexpr ParamPair kGetStrAttrXYParams[] = {kWordArg, kWordArg, kStrRefArg, kStrRefArg, kWordArg};
// Three required numbers. The text is the result of the command, up to 255 characters, so no
// variable is needed here, in contrast with GetStrAttrXY.
constexpr ParamPair kGetStrXYParams[] = {kWordArg, kWordArg, kWordArg};
constexpr ParamPair kGetSynMultiLnDlmtParams[] = {kWordArg, kStrRefArg, kStrRefArg};
// Five integer variables with an optional count of 1, so a call has four or five arguments. A call
// without arguments is valid too, but it uses the row GetTime with opcode 489, not this list with
// everything left out.
constexpr ParamPair kGetTimePlusParams[] = {kIntRefArg, kIntRefArg, kIntRefArg, kIntRefArg, kIntRefArg};
// The text to search goes as a string operand, the second string through the 32-byte temporary.
// NumTokens and StripToken use the same first two parameters, so the three token commands treat
// them alike.
constexpr ParamPair kGetTokenParams[] = {kStrValArg, kStr32Arg, kWordArg};
// Mixes input and output: the first string is passed in, the string variable and the three integer
// variables are filled. All five are required.
constexpr ParamPair kGetVolumeInfoParams[] = {kStringArg, kStrRefArg, kIntRefArg, kIntRefArg, kIntRefArg};
// A number selects what is hooked and the procedure follows, passed as a word as well. UnHook
// takes the procedure without the number, so it does not reverse a call by repeating the same
// arguments.
constexpr ParamPair kHookParams[] = {kWordArg, kProcArg};
// Four procedures, each of which may be empty, while the row's optional count stays 0. The
// position says which procedure is meant, so a skipped one must keep its place. Using kProcArg
// here would refuse an empty position.
constexpr ParamPair kHookDisplayParams[] = {kOptProcArg, kOptProcArg, kOptProcArg, kOptProcArg};
// Has the same content as kAddLinePlusParams and the same optional count in its row. InsertLine
// without arguments goes to the row before it, with the one-byte opcode 41.
constexpr ParamPair kInsertLinePlusParams[] = {kStrValArg, kLongArg};
// The option value may be left out. Although the first parameter is like that of InsertLine+, the
// second is an option here and a long number there, so the lists cannot be merged.
constexpr ParamPair kInsertTextParams[] = {kStrValArg, kIntArg};
// The register argument is passed in the long mode while the number before it is a word. Both are
// required.
constexpr ParamPair kIntrParams[] = {kWordArg, kRegisterArg};
// The option value may be left out, so the title alone is enough. lList needs at least two
// arguments, as its list has a word in second place that cannot be omitted.
constexpr ParamPair kListParams[] = {kTextArg, kIntArg};
// An optional count of 2 covers the second word and the option value, which leaves the text and
// the first word as the minimum. The call therefore has two, three or four arguments.
constexpr ParamPair kLListParams[] = {kTextArg, kWordArg, kWordArg, kIntArg};
// Requires all three strings and makes the option value optional. Replace+ may be called with two
// strings, so a call that is complete for Replace need not be complete for lReplace.
constexpr ParamPair kLReplaceParams[] = {kStringArg, kStringArg, kStringArg, kIntArg};
// Long and word alternate, so the order of the four numbers decides not only their meaning but
// also how each is passed. A call without arguments belongs to the row MarkColumn, with the
// one-byte opcode 62.
constexpr ParamPair kMarkColumnPlusParams[] = {kLongArg, kWordArg, kLongArg, kWordArg};
// Three required long numbers, for a hidden command. At opcode 1376 it lies with the internal
// commands, so the public numbers are unaffected by it.
constexpr ParamPair kMoveParams[] = {kLongArg, kLongArg, kLongArg};
// An optional count of 2 out of 3 means that the first text alone is a complete call. The value at
// the end can be given only when the second text is given too.
constexpr ParamPair kMsgBoxParams[] = {kTextArg, kTextArg, kIntArg};
// Has the shape of kMsgBoxParams, with a word in place of the second text and the same optional
// count of 2.
constexpr ParamPair kMsgBoxBuffParams[] = {kTextArg, kWordArg, kIntArg};
// One text more than kMsgBoxParams and again an optional count of 2, which here leaves two
// required arguments: the first and second texts. The third text and the option value may go.
constexpr ParamPair kMsgBoxExParams[] = {kTextArg, kTextArg, kTextArg, kIntArg};
// The port number is a word and the value a byte. OutWord uses two words, so the name of the
// command tells the size of the second argument only.
constexpr ParamPair kOutByteParams[] = {kWordArg, kByteArg};
// The address is long and the value is pushed as a byte. PokeWord and PokeLong keep the long
// address and change the mode of the value, which gives the three commands three different lists.
constexpr ParamPair kPokeByteParams[] = {kLongArg, kByteArg};
// The middle size of the three poke commands: a long address with a word. PokeLong needs no list
// of its own, because kLongLongParams already fits it.
constexpr ParamPair kPokeWordParams[] = {kLongArg, kWordArg};
// The longest list of the table, with seven parameters. The optional count of 2 covers the text
// and the last word, so five numbers are the minimum and a call has five, six or seven arguments.
constexpr ParamPair kPopWinOpenParams[] = {kWordArg, kWordArg, kWordArg, kWordArg, kWordArg, kTextArg, kWordArg};
// The attribute comes first and is a byte, the word follows. PutAttrXY puts two more words in
// front and keeps this order.
constexpr ParamPair kPutAttrParams[] = {kByteArg, kWordArg};
constexpr ParamPair kPutAttrXYParams[] = {kWordArg, kWordArg, kByteArg, kWordArg};
// Four parameters, of which only the character is passed as a byte. Without its last word the list
// equals kPutCharXYParams, but the row allows nothing to be left out.
constexpr ParamPair kPutCharHXYParams[] = {kWordArg, kWordArg, kCharByteArg, kWordArg};
// The character comes after the two positions and goes as a byte, as it does in PutChar. There is
// no optional word, so exactly three arguments are needed.
constexpr ParamPair kPutCharXYParams[] = {kWordArg, kWordArg, kCharByteArg};
// The one list that holds an ordinary character and a byte together: the character uses kCharArg
// and the attribute after the word uses kByteArg. Changing the character to kCharByteArg would
// move the checked counts of both modes, 49 and 11.
constexpr ParamPair kPutNCharAttrParams[] = {kCharArg, kWordArg, kByteArg};
// Two words and a string operand, all required. PutStrXY has a further optional word and takes
// kWordWordStrValWordParams.
constexpr ParamPair kPutOemStrXYParams[] = {kWordArg, kWordArg, kStrValArg};
// A single raw buffer, for a hidden command. Its type is vt::kString and not a string variable, so
// the mode is the part that sets it apart from kStrValParams.
constexpr ParamPair kReadCompressedLineParams[] = {kStrPtrArg};
// Two words select the entry and the long holds the value. GetColorTableValue takes the same two
// words through kWordWordParams and gives the value back as its integer result.
constexpr ParamPair kSetColorTableValueParams[] = {kWordArg, kWordArg, kLongArg};
// The name takes the 32-byte temporary and the value is a long number. The order, name before
// value, is the same in SetGlobalStr.
constexpr ParamPair kSetGlobalIntParams[] = {kStr32Arg, kLongArg};
// Holds two temporaries of different size, 32 for the name and 255 for the value. Each is counted
// under its own mode by CountMode.
constexpr ParamPair kSetGlobalStrParams[] = {kStr32Arg, kStringArg};
// The long comes first because the value has to be in the accumulator when the call is made;
// producing anything after it would replace it. The row's optional count is 0, so both are
// required.
constexpr ParamPair kSetIntParams[] = {kLongArg, kIntAccArg};
// One parameter whose type admits two things, passed as a word. It is the only use of
// kMenuOrIntArg.
constexpr ParamPair kSetMenuBarParams[] = {kMenuOrIntArg};
// The string form of kSetIntParams, with the same order for the same reason: the value left in the
// accumulator must be the last one produced.
constexpr ParamPair kSetStrParams[] = {kLongArg, kStrAccArg};
// A word and a long, both required. GetSystemInfo takes the word alone and returns an integer, so
// the pair agrees on the first parameter.
constexpr ParamPair kSetSystemInfoParams[] = {kWordArg, kLongArg};
// Two numbers in the ordinary mode and not in the word mode, so kWordWordParams would not do.
// NoSound takes no parameters and has a separate opcode.
constexpr ParamPair kSoundParams[] = {kNumArg, kNumArg};
// Three strings and a word, of which only the first string is required: the optional count is 3,
// the highest in the table. A call may have one to four arguments.
constexpr ParamPair kStartPgmParams[] = {kStringArg, kStringArg, kStringArg, kWordArg};
// The word may be left out, so the number alone is enough. The result is limited to 32 characters,
// which is the size of the temporary that Val accepts for its text, so the output of Str fits the
// input of Val.
constexpr ParamPair kStrParams[] = {kLongArg, kWordArg};
// Combines three ways of passing: two string operands, a string copied into a temporary and an
// integer variable. The variable is optional, so a caller that only wants the boolean result gives
// three arguments.
constexpr ParamPair kStrFindParams[] = {kStrValArg, kStrValArg, kStringArg, kIntRefArg};
// The last word may be omitted. StripToken works with a string operand and a 32-byte string,
// whereas both strings here go through 255-byte temporaries, so the two commands have no list in
// common.
constexpr ParamPair kStripFileTokenParams[] = {kStringArg, kStringArg, kWordArg};
// Three string operands followed by one string copied into a temporary, which may be left out. The
// last string has the same mode as the third one of StrFind, while the operands before it number
// one more.
constexpr ParamPair kStrReplaceParams[] = {kStrValArg, kStrValArg, kStrValArg, kStringArg};
// The last word is optional, so a call has two or three arguments. DelStr and GetStr use an array
// with the same content, but their rows require all three.
constexpr ParamPair kSubStrParams[] = {kStrValArg, kWordArg, kWordArg};
// The text goes through the 32-byte temporary and the word may be left out. With one argument the
// call is complete, as for the reverse command Str.
constexpr ParamPair kValParams[] = {kStr32Arg, kWordArg};

// To add a command, raise kCommandCount and the matching counts below, insert the row in name
// order and give it an unused opcode. A missing row would leave an empty one at the end, which
// breaks the order check. The row of AskFilename reads: visible, boolean, no length, opcode 268,
// ordinary call, and 2 of its 4 parameters may be left out, so 2 to 4 arguments are accepted. For
// a pair, "+" sorts before digits and letters, so Copy, Copy+ and CopyAppend come in that order
// and the variant stays next to its row.
constexpr std::array<CommandEntry, kCommandCount> kCommands = {{
//   hidden name                              result   len  opcode              kind        opt  params                             note
    {false, "AbandonEditor",                  kNone,   0,   256,                kOrd,       0,   {},                                nullptr},
    {false, "AbandonFile",                    kBool,   0,   257,                kNoArgs,    0,   {},                                nullptr},
    {false, "AbandonFile+",                   kBool,   0,   258,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "About",                          kNone,   0,   259,                kOrd,       0,   {},                                nullptr},
    {false, "AddAutoLoadMacro",               kBool,   0,   261,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "AddFFInfoToBuffer",              kBool,   0,   262,                kOrd,       0,   kAddFFInfoToBufferParams,          nullptr},
    {false, "AddFileToRing",                  kInt,    0,   263,                kOrd,       1,   kStringIntParams,                  nullptr},
    {false, "AddHistoryStr",                  kNone,   0,   264,                kOrd,       1,   kStringWordIntParams,              nullptr},
    {false, "AddLine",                        kBool,   0,   40,                 kNoArgs,    0,   {},                                nullptr},
    {false, "AddLine+",                       kBool,   0,   331,                kOrd,       1,   kAddLinePlusParams,                nullptr},
    {false, "Addr",                           kInt,    0,   cmd::kNoCode,       kOrd,       0,   kAddrParams,                       nullptr},
    {true,  "AddrPageSize",                   kInt,    0,   1345,               kOrd,       0,   {},                                nullptr},
    {false, "AddTrailingSlash",               kString, 255, 265,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "AdjPtr",                         kInt,    0,   266,                kOrd,       0,   kLongLongParams,                   nullptr},
    {false, "Alarm",                          kNone,   0,   267,                kOrd,       0,   {},                                nullptr},
    {false, "Ask",                            kBool,   0,   1058,               kOrd,       1,   kAskParams,                        nullptr},
    {false, "AskFilename",                    kBool,   0,   268,                kOrd,       2,   kAskFilenameParams,                nullptr},
    {false, "AskNumeric",                     kBool,   0,   269,                kOrd,       1,   kTextVarStrIntParams,              nullptr},
    {false, "AskPopWin",                      kBool,   0,   270,                kOrd,       1,   kTextVarStrIntParams,              nullptr},
    {false, "BackSpace",                      kBool,   0,   33,                 kRep,       0,   {},                                nullptr},
    {false, "BegFile",                        kBool,   0,   9,                  kOrd,       0,   {},                                nullptr},
    {false, "BegLine",                        kBool,   0,   7,                  kOrd,       0,   {},                                nullptr},
    {false, "BegLineTog",                     kBool,   0,   29,                 kOrd,       0,   {},                                nullptr},
    {false, "BegWindow",                      kBool,   0,   11,                 kOrd,       0,   {},                                nullptr},
    {false, "BegWord",                        kBool,   0,   27,                 kOrd,       0,   {},                                nullptr},
    {false, "BinaryMode",                     kInt,    0,   271,                kNoArgs,    0,   {},                                nullptr},
    {false, "BinaryMode+",                    kInt,    0,   272,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "BreakHookChain",                 kNone,   0,   273,                kOrd,       0,   {},                                nullptr},
    {false, "BrowseDir",                      kString, 255, 276,                kOrd,       2,   kBrowseDirParams,                  nullptr},
    {false, "BrowseMode",                     kBool,   0,   277,                kNoArgs,    0,   {},                                nullptr},
    {false, "BrowseMode+",                    kBool,   0,   278,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "BufferSizeK",                    kInt,    0,   279,                kOrd,       1,   kLongParams,                       nullptr},
    {false, "BufferType",                     kInt,    0,   280,                kNoArgs,    0,   {},                                nullptr},
    {false, "BufferType+",                    kInt,    0,   281,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "BufferVideo",                    kNone,   0,   282,                kOrd,       0,   {},                                nullptr},
    {false, "BuildPickBuffer",                kNone,   0,   cmd::kUnsupported,  kOrd,       0,   {},                                "See BuildPickBufferEx() command"},
    {false, "BuildPickBufferEx",              kBool,   0,   283,                kOrd,       1,   kStringStringIntParams,            nullptr},
    {true,  "BuildSynhiExtList",              kBool,   0,   1346,               kOrd,       0,   kStringParams,                     nullptr},
    {false, "Capture",                        kBool,   0,   284,                kOrd,       1,   kStringIntParams,                  nullptr},
    {true,  "CfgRange",                       kInt,    0,   1347,               kOrd,       0,   kWordWordParams,                   nullptr},
    {false, "ChainCmd",                       kNone,   0,   285,                kOrd,       0,   {},                                nullptr},
    {false, "ChangeCurrFilename",             kBool,   0,   286,                kNoArgs,    0,   {},                                nullptr},
    {false, "ChangeCurrFilename+",            kBool,   0,   287,                kOrd,       1,   kStringIntParams,                  nullptr},
    {false, "ChangedFilesExist",              kBool,   0,   288,                kOrd,       0,   {},                                nullptr},
    {false, "ChDir",                          kBool,   0,   289,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "CheckDefaultExt",                kString, 255, 290,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "ChooseFont",                     kBool,   0,   291,                kOrd,       1,   kWordParams,                       nullptr},
    {false, "ChrSet",                         kString, 32,  cmd::kChrSet,       kOrd,       0,   kStrValParams,                     nullptr},
    {false, "ClearBit",                       kNone,   0,   292,                kOrd,       0,   kStrPtrWordParams,                 nullptr},
    {false, "ClearBufferDaTmAttr",            kNone,   0,   293,                kOrd,       1,   kLongParams,                       nullptr},
    {false, "ClearEditWindows",               kNone,   0,   294,                kOrd,       0,   {},                                nullptr},
    {false, "ClearPhysicalScreen",            kNone,   0,   295,                kOrd,       0,   {},                                nullptr},
    {false, "ClearUndoRedoList",              kNone,   0,   296,                kOrd,       1,   kIntParams,                        nullptr},
    {false, "ClosePrint",                     kBool,   0,   297,                kOrd,       0,   {},                                nullptr},
    {false, "CloseWindow",                    kBool,   0,   100,                kOrd,       0,   {},                                nullptr},
    {false, "ClrEol",                         kNone,   0,   298,                kOrd,       0,   {},                                nullptr},
    {false, "ClrScr",                         kNone,   0,   299,                kOrd,       0,   {},                                nullptr},
    {false, "CmpiStr",                        kInt,    0,   300,                kOrd,       0,   kStringStringParams,               nullptr},
    {false, "CompareLines",                   kInt,    0,   301,                kOrd,       0,   kLongLongParams,                   nullptr},
    {false, "ComputeX1",                      kInt,    0,   302,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "ComputeY1",                      kInt,    0,   303,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "Copy",                           kBool,   0,   75,                 kNoArgs,    0,   {},                                nullptr},
    {false, "Copy+",                          kBool,   0,   304,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "CopyAppend",                     kBool,   0,   305,                kOrd,       0,   {},                                nullptr},
    {false, "CopyAppendToWinClip",            kBool,   0,   308,                kNoArgs,    0,   {},                                nullptr},
    {false, "CopyAppendToWinClip+",           kBool,   0,   309,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "CopyBlock",                      kBool,   0,   71,                 kNoArgs,    0,   {},                                nullptr},
    {false, "CopyBlock+",                     kBool,   0,   310,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "CopyFile",                       kBool,   0,   313,                kOrd,       1,   kStringStringIntParams,            nullptr},
    {false, "CopyToClipboard",                kBool,   0,   314,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "CopyToWinClip",                  kBool,   0,   81,                 kNoArgs,    0,   {},                                nullptr},
    {false, "CopyToWinClip+",                 kBool,   0,   315,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "CreateBuffer",                   kInt,    0,   318,                kOrd,       2,   kStringWordIntParams,              nullptr},
    {false, "CreateTempBuffer",               kInt,    0,   319,                kOrd,       0,   {},                                nullptr},
    {false, "CReturn",                        kBool,   0,   47,                 kOrd,       0,   {},                                nullptr},
    {false, "CurrChar",                       kInt,    0,   320,                kNoArgs,    0,   {},                                nullptr},
    {false, "CurrChar+",                      kInt,    0,   321,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "CurrCol",                        kInt,    0,   322,                kOrd,       0,   {},                                nullptr},
    {false, "CurrDir",                        kString, 255, 323,                kOrd,       0,   {},                                nullptr},
    {false, "CurrExt",                        kString, 32,  324,                kOrd,       0,   {},                                nullptr},
    {false, "CurrFilename",                   kString, 255, 325,                kOrd,       0,   {},                                nullptr},
    {false, "CurrLine",                       kInt,    0,   328,                kOrd,       0,   {},                                nullptr},
    {false, "CurrLineLen",                    kInt,    0,   329,                kOrd,       0,   {},                                nullptr},
    {false, "CurrLineMultiLineDelimiterType", kInt,    0,   330,                kOrd,       0,   {},                                nullptr},
    {false, "CurrLinePtr",                    kInt,    0,   332,                kOrd,       0,   {},                                nullptr},
    {false, "CurrMacroFilename",              kString, 255, 333,                kOrd,       0,   {},                                nullptr},
    {false, "CurrPos",                        kInt,    0,   334,                kOrd,       0,   {},                                nullptr},
    {false, "CurrRow",                        kInt,    0,   335,                kOrd,       0,   {},                                nullptr},
    {false, "CurrX",                          kInt,    0,   336,                kOrd,       0,   {},                                nullptr},
    {false, "CurrXoffset",                    kInt,    0,   337,                kOrd,       0,   {},                                nullptr},
    {false, "Cut",                            kBool,   0,   76,                 kNoArgs,    0,   {},                                nullptr},
    {false, "Cut+",                           kBool,   0,   338,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "CutAppend",                      kBool,   0,   339,                kOrd,       0,   {},                                nullptr},
    {false, "CutAppendToWinClip",             kBool,   0,   340,                kOrd,       0,   {},                                nullptr},
    {false, "CutToWinClip",                   kBool,   0,   82,                 kOrd,       0,   {},                                nullptr},
    {false, "DecodeDTA",                      kNone,   0,   cmd::kUnsupported,  kOrd,       0,   {},                                "See FFName() and related functions"},
    {false, "DecodePickBuffer",               kNone,   0,   cmd::kUnsupported,  kOrd,       0,   {},                                "See PBName() and related functions"},
    {false, "DelAllBookMarks",                kNone,   0,   341,                kOrd,       0,   {},                                nullptr},
    {false, "DelAnyChar",                     kBool,   0,   35,                 kRep,       0,   {},                                nullptr},
    {false, "DelAnyCharOrBlock",              kBool,   0,   57,                 kOrd,       0,   {},                                nullptr},
    {false, "DelAutoLoadMacro",               kBool,   0,   342,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "Delay",                          kNone,   0,   343,                kOrd,       0,   kNumParams,                        nullptr},
    {false, "DelBlock",                       kBool,   0,   73,                 kOrd,       0,   {},                                nullptr},
    {false, "DelBookMark",                    kBool,   0,   344,                kOrd,       0,   kCharParams,                       nullptr},
    {false, "DelBufferVar",                   kBool,   0,   345,                kOrd,       1,   kStringLongParams,                 nullptr},
    {false, "DelChar",                        kBool,   0,   34,                 kRep,       0,   {},                                nullptr},
    {false, "DelCharOrBlock",                 kBool,   0,   56,                 kOrd,       0,   {},                                nullptr},
    {false, "DelGlobalVar",                   kBool,   0,   346,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "DelHistory",                     kNone,   0,   347,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "DelHistoryStr",                  kBool,   0,   348,                kOrd,       0,   kStringWordParams,                 nullptr},
    {false, "DelLeftWord",                    kBool,   0,   36,                 kRep,       0,   {},                                nullptr},
    {false, "DelLine",                        kBool,   0,   38,                 kRep,       0,   {},                                nullptr},
    {false, "DelRightWord",                   kBool,   0,   37,                 kRep,       0,   {},                                nullptr},
    {false, "DelStr",                         kString, 255, 349,                kOrd,       0,   kStrValWordWordParams,             nullptr},
    {false, "DelToEol",                       kBool,   0,   39,                 kOrd,       0,   {},                                nullptr},
    {false, "DelWindow",                      kBool,   0,   350,                kOrd,       0,   {},                                nullptr},
    {false, "Disable",                        kNone,   0,   352,                kOrd,       0,   kKeyDefParams,                     nullptr},
    {true,  "DisablePromptKeys",              kNone,   0,   1348,               kOrd,       0,   {},                                nullptr},
    {false, "DisplayMode",                    kInt,    0,   353,                kNoArgs,    0,   {},                                nullptr},
    {false, "DisplayMode+",                   kInt,    0,   354,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "DistanceToTab",                  kInt,    0,   355,                kOrd,       1,   kWordParams,                       nullptr},
    {false, "Dos",                            kBool,   0,   356,                kNoArgs,    0,   {},                                nullptr},
    {false, "Dos+",                           kBool,   0,   357,                kOrd,       1,   kStringIntParams,                  nullptr},
    {false, "DosIOResult",                    kInt,    0,   358,                kOrd,       0,   {},                                nullptr},
    {false, "Down",                           kBool,   0,   4,                  kRep,       0,   {},                                nullptr},
    {false, "DrawBox",                        kNone,   0,   359,                kOrd,       1,   kDrawBoxParams,                    nullptr},
    {false, "DupLine",                        kBool,   0,   44,                 kRep,       0,   {},                                nullptr},
    {false, "EditAutoLoadList",               kBool,   0,   360,                kOrd,       0,   {},                                nullptr},
    {false, "EditBuffer",                     kInt,    0,   361,                kOrd,       2,   kStringStringIntParams,            nullptr},
    {false, "EditDistance",                   kInt,    0,   362,                kOrd,       0,   kStrValStrValParams,               nullptr},
    {false, "EditFile",                       kBool,   0,   104,                kNoArgs,    0,   {},                                nullptr},
    {false, "EditFile+",                      kBool,   0,   365,                kOrd,       1,   kStringIntParams,                  nullptr},
    {true,  "EditorType",                     kInt,    0,   1349,               kOrd,       0,   {},                                nullptr},
    {false, "EditPopWin",                     kBool,   0,   366,                kOrd,       2,   kEditPopWinParams,                 nullptr},
    {false, "EditThisFile",                   kBool,   0,   367,                kNoArgs,    0,   {},                                nullptr},
    {false, "EditThisFile+",                  kBool,   0,   368,                kOrd,       1,   kStringIntParams,                  nullptr},
    {true,  "EffectiveWidth",                 kInt,    0,   1350,               kOrd,       0,   {},                                nullptr},
    {false, "EmptyBuffer",                    kBool,   0,   369,                kNoArgs,    0,   {},                                nullptr},
    {false, "EmptyBuffer+",                   kBool,   0,   370,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "EmptyWinClip",                   kBool,   0,   371,                kOrd,       0,   {},                                nullptr},
    {false, "Enable",                         kNone,   0,   372,                kOrd,       1,   kEnableParams,                     nullptr},
    {true,  "EnablePromptKeys",               kNone,   0,   1351,               kOrd,       0,   {},                                nullptr},
    {false, "EndFile",                        kBool,   0,   10,                 kOrd,       0,   {},                                nullptr},
    {false, "EndLine",                        kBool,   0,   8,                  kOrd,       0,   {},                                nullptr},
    {false, "EndLineTog",                     kBool,   0,   30,                 kOrd,       0,   {},                                nullptr},
    {false, "EndProcess",                     kNone,   0,   373,                kOrd,       1,   kIntParams,                        nullptr},
    {false, "EndWindow",                      kBool,   0,   12,                 kOrd,       0,   {},                                nullptr},
    {false, "EndWord",                        kBool,   0,   28,                 kOrd,       0,   {},                                nullptr},
    {false, "EntabCurrLine",                  kNone,   0,   374,                kOrd,       0,   {},                                nullptr},
    {false, "EquiStr",                        kBool,   0,   375,                kOrd,       0,   kStrValStrValParams,               nullptr},
    {false, "EraseDiskFile",                  kBool,   0,   376,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "Escape",                         kNone,   0,   377,                kOrd,       0,   {},                                nullptr},
    {true,  "ExecCmd",                        kInt,    0,   1352,               kOrd,       0,   kWordParams,                       nullptr},
    {false, "ExecHook",                       kInt,    0,   378,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "ExecLoadedMacro",                kBool,   0,   379,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "ExecMacro",                      kBool,   0,   105,                kNoArgs,    0,   {},                                nullptr},
    {false, "ExecMacro+",                     kBool,   0,   380,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "ExecScrapMacro",                 kBool,   0,   381,                kOrd,       0,   {},                                nullptr},
    {false, "ExistBufferVar",                 kBool,   0,   382,                kOrd,       1,   kStringLongParams,                 nullptr},
    {false, "ExistGlobalVar",                 kBool,   0,   383,                kOrd,       0,   kStr32Params,                      nullptr},
    {false, "Exit",                           kNone,   0,   103,                kOrd,       0,   {},                                nullptr},
    {false, "ExpandPath",                     kString, 255, 384,                kOrd,       1,   kStringIntParams,                  nullptr},
    {false, "ExpandTabsToSpaces",             kString, 255, 385,                kOrd,       0,   kStrValWordParams,                 nullptr},
    {false, "ExpandTilde",                    kString, 255, 386,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "fClose",                         kBool,   0,   387,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "fCreate",                        kInt,    0,   388,                kOrd,       1,   kStringIntParams,                  nullptr},
    {false, "fDup",                           kInt,    0,   389,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "fDup2",                          kInt,    0,   390,                kOrd,       0,   kLongLongParams,                   nullptr},
    {false, "FFAttribute",                    kInt,    0,   391,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "FFDate",                         kInt,    0,   392,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "FFDateStr",                      kString, 12,  393,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "FFHighDateTime",                 kInt,    0,   396,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "FFisDir",                        kBool,   0,   397,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "FFisLink",                       kBool,   0,   398,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "FFLowDateTime",                  kInt,    0,   399,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "FFName",                         kString, 255, 400,                kOrd,       1,   kStrValWordParams,                 nullptr},
    {false, "FFSize",                         kInt,    0,   401,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "FFSizeHigh",                     kInt,    0,   402,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "FFSizeStr",                      kString, 15,  403,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "FFTime",                         kInt,    0,   404,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "FFTimeStr",                      kString, 12,  405,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "FileChanged",                    kBool,   0,   406,                kNoArgs,    0,   {},                                nullptr},
    {false, "FileChanged+",                   kBool,   0,   407,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "FileExists",                     kInt,    0,   408,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "FillBlock",                      kBool,   0,   409,                kNoArgs,    0,   {},                                nullptr},
    {false, "FillBlock+",                     kBool,   0,   410,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "Find",                           kBool,   0,   84,                 kNoArgs,    0,   {},                                nullptr},
    {false, "Find+",                          kBool,   0,   411,                kOrd,       1,   kStringStringParams,               nullptr},
    {false, "FindFileClose",                  kBool,   0,   412,                kOrd,       0,   kStrRefParams,                     nullptr},
    {false, "FindFirst",                      kNone,   0,   cmd::kUnsupported,  kOrd,       0,   {},                                "See FindFirstFile() command"},
    {false, "FindFirstFile",                  kBool,   0,   413,                kOrd,       1,   kFindFirstFileParams,              nullptr},
    {false, "FindHistoryStr",                 kInt,    0,   414,                kOrd,       0,   kStringWordParams,                 nullptr},
    {true,  "FindInfoPtr",                    kInt,    0,   1353,               kOrd,       0,   kStrRefParams,                     nullptr},
    {false, "FindNext",                       kNone,   0,   cmd::kUnsupported,  kOrd,       0,   {},                                "See FindNextFile() command"},
    {false, "FindNextFile",                   kBool,   0,   415,                kOrd,       0,   kStrRefParams,                     nullptr},
    {false, "FindThisFile",                   kBool,   0,   416,                kOrd,       1,   kStringIntParams,                  nullptr},
    {false, "FinishEditWindows",              kNone,   0,   417,                kOrd,       0,   {},                                nullptr},
    {false, "FixAndFindPath",                 kBool,   0,   418,                kOrd,       0,   kStrRefParams,                     nullptr},
    {false, "Flip",                           kBool,   0,   419,                kNoArgs,    0,   {},                                nullptr},
    {false, "Flip+",                          kString, 255, 420,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "FlushProfile",                   kBool,   0,   421,                kOrd,       0,   {},                                nullptr},
    {false, "fOpen",                          kInt,    0,   422,                kOrd,       1,   kStringIntParams,                  nullptr},
    {false, "Format",                         kString, 255, cmd::kFormat,       kList,      0,   {},                                nullptr},
    {false, "fRead",                          kInt,    0,   423,                kOrd,       0,   kLongStrPtrLongParams,             nullptr},
    {true,  "fRead2",                         kInt,    0,   1354,               kOrd,       0,   kLongStrPtrLongParams,             nullptr},
    {false, "fReadFile",                      kInt,    0,   424,                kOrd,       0,   kLongLongParams,                   nullptr},
    {false, "FreeWorkBuffer",                 kNone,   0,   425,                kOrd,       0,   {},                                nullptr},
    {false, "fSeek",                          kInt,    0,   426,                kOrd,       0,   kFSeekParams,                      nullptr},
    {false, "FullWindow",                     kNone,   0,   427,                kOrd,       0,   {},                                nullptr},
    {false, "fWrite",                         kInt,    0,   428,                kOrd,       1,   kFWriteParams,                     nullptr},
    {false, "fWriteFile",                     kInt,    0,   429,                kOrd,       0,   kLongLongParams,                   nullptr},
    {true,  "GenerateIndex2",                 kBool,   0,   1355,               kOrd,       0,   kStringStringParams,               nullptr},
    {false, "GetBit",                         kBool,   0,   430,                kOrd,       0,   kStrValWordParams,                 nullptr},
    {false, "GetBookMarkInfo",                kBool,   0,   431,                kOrd,       0,   kGetBookMarkInfoParams,            nullptr},
    {false, "GetBufferDaTmAttr",              kInt,    0,   432,                kOrd,       1,   kLongParams,                       nullptr},
    {false, "GetBufferId",                    kInt,    0,   433,                kNoArgs,    0,   {},                                nullptr},
    {false, "GetBufferId+",                   kInt,    0,   434,                kOrd,       1,   kStringIntParams,                  nullptr},
    {false, "GetBufferInt",                   kInt,    0,   435,                kOrd,       1,   kStringLongParams,                 nullptr},
    {false, "GetBufferStr",                   kString, 255, 436,                kOrd,       1,   kStringLongParams,                 nullptr},
    {false, "GetCharWidthHeight",             kNone,   0,   437,                kOrd,       0,   kIntRefIntRefParams,               nullptr},
    {false, "GetClipBoardBlockType",          kInt,    0,   438,                kOrd,       0,   {},                                nullptr},
    {false, "GetClockTicks",                  kInt,    0,   439,                kOrd,       0,   {},                                nullptr},
    {false, "GetColorTableValue",             kInt,    0,   440,                kOrd,       0,   kWordWordParams,                   nullptr},
    {false, "GetConnectionType",              kInt,    0,   441,                kOrd,       0,   kStringParams,                     nullptr},
    {true,  "GetData",                        kInt,    0,   1356,               kOrd,       0,   kDataDefParams,                    nullptr},
    {false, "GetDate",                        kNone,   0,   442,                kOrd,       0,   kFourIntRefParams,                 nullptr},
    {false, "GetDateStr",                     kString, 23,  443,                kOrd,       0,   {},                                nullptr},
    {false, "GetDir",                         kString, 255, 444,                kOrd,       0,   kCharParams,                       nullptr},
    {false, "GetDirSeparator",                kChar,   0,   445,                kOrd,       0,   {},                                nullptr},
    {false, "GetDrive",                       kChar,   0,   260,                kOrd,       0,   {},                                nullptr},
    {false, "GetEnvStr",                      kString, 255, 446,                kOrd,       0,   kStringParams,                     nullptr},
    {true,  "GetFilename",                    kString, 255, 1357,               kOrd,       0,   kLongParams,                       nullptr},
    {false, "GetFileSize",                    kInt,    0,   449,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "GetFileToken",                   kString, 255, 450,                kOrd,       0,   kStringWordParams,                 nullptr},
    {false, "GetFont",                        kNone,   0,   451,                kOrd,       0,   kGetFontParams,                    nullptr},
    {true,  "GetForcedCmd",                   kInt,    0,   1358,               kOrd,       0,   {},                                nullptr},
    {false, "GetFoundText",                   kString, 255, 452,                kOrd,       1,   kIntParams,                        nullptr},
    {false, "GetFreeHistory",                 kInt,    0,   453,                kOrd,       1,   kStringParams,                     nullptr},
    {false, "GetGlobalInt",                   kInt,    0,   454,                kOrd,       0,   kStr32Params,                      nullptr},
    {false, "GetGlobalStr",                   kString, 255, 455,                kOrd,       0,   kStr32Params,                      nullptr},
    {false, "GetHistoryStr",                  kString, 255, 456,                kOrd,       0,   kWordWordParams,                   nullptr},
    {false, "GetHomePath",                    kString, 255, 457,                kOrd,       0,   {},                                nullptr},
    {false, "GetHookState",                   kBool,   0,   458,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "GetKey",                         kInt,    0,   459,                kOrd,       0,   {},                                nullptr},
    {false, "GetKeyFlags",                    kInt,    0,   460,                kOrd,       0,   {},                                nullptr},
    {false, "GetLineNumberLength",            kInt,    0,   461,                kOrd,       0,   {},                                nullptr},
    {false, "GetMarkedText",                  kString, 255, 462,                kOrd,       0,   {},                                nullptr},
    {false, "GetMaxRowsCols",                 kNone,   0,   463,                kOrd,       0,   kIntRefIntRefParams,               nullptr},
    {false, "GetNextConnection",              kBool,   0,   464,                kOrd,       0,   kStrRefWordParams,                 nullptr},
    {false, "GetNextProfileItem",             kBool,   0,   465,                kOrd,       0,   kGetNextProfileItemParams,         nullptr},
    {false, "GetNextProfileSectionName",      kBool,   0,   466,                kOrd,       0,   kGetNextProfileSectionNameParams,  nullptr},
    {false, "GetOutputDriver",                kString, 255, 467,                kOrd,       0,   {},                                nullptr},
    {false, "GetPositionInfo",                kNone,   0,   468,                kOrd,       0,   kFourIntRefParams,                 nullptr},
    {false, "GetProfileInt",                  kInt,    0,   469,                kOrd,       1,   kGetProfileIntParams,              nullptr},
    {false, "GetProfileStr",                  kString, 255, 470,                kOrd,       1,   kGetProfileStrParams,              nullptr},
    {false, "GetRedoInfoBuffer",              kInt,    0,   471,                kOrd,       0,   {},                                nullptr},
    {false, "GetRemoteName",                  kString, 255, 472,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "GetShortPath",                   kString, 255, 473,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "GetStr",                         kString, 255, 474,                kOrd,       0,   kStrValWordWordParams,             nullptr},
    {false, "GetStrAttr",                     kNone,   0,   475,                kOrd,       0,   kGetStrAttrParams,                 nullptr},
    {false, "GetStrAttrXY",                   kNone,   0,   476,                kOrd,       0,   kGetStrAttrXYParams,               nullptr},
    {false, "GetStrFromClipboard",            kString, 255, 477,                kOrd,       0,   {},                                nullptr},
    {false, "GetStrFromWinClip",              kString, 255, 478,                kOrd,       0,   {},                                nullptr},
    {false, "GetStrXY",                       kString, 255, 479,                kOrd,       0,   kGetStrXYParams,                   nullptr},
    {false, "GetSynFilename",                 kString, 255, 480,                kOrd,       1,   kWordParams,                       nullptr},
    {false, "GetSynLanguageType",             kInt,    0,   481,                kOrd,       1,   kWordParams,                       nullptr},
    {false, "GetSynMultiLnDlmt",              kBool,   0,   482,                kOrd,       0,   kGetSynMultiLnDlmtParams,          nullptr},
    {false, "GetSynQuote",                    kBool,   0,   483,                kOrd,       0,   kWordStrRefParams,                 nullptr},
    {false, "GetSynSingleLnDlmt",             kBool,   0,   484,                kOrd,       0,   kWordStrRefParams,                 nullptr},
    {false, "GetSynToEOL",                    kBool,   0,   485,                kOrd,       0,   kWordStrRefParams,                 nullptr},
    {false, "GetSystemInfo",                  kInt,    0,   486,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "GetTempPath",                    kString, 255, 487,                kOrd,       0,   {},                                nullptr},
    {false, "GetText",                        kString, 255, 488,                kOrd,       0,   kWordWordParams,                   nullptr},
    {false, "GetTime",                        kNone,   0,   489,                kNoArgs,    0,   {},                                nullptr},
    {false, "GetTime+",                       kNone,   0,   490,                kOrd,       1,   kGetTimePlusParams,                nullptr},
    {false, "GetTimeStr",                     kString, 12,  491,                kOrd,       0,   {},                                nullptr},
    {false, "GetToken",                       kString, 255, 492,                kOrd,       0,   kGetTokenParams,                   nullptr},
    {false, "GetUndoInfoBuffer",              kInt,    0,   493,                kOrd,       0,   {},                                nullptr},
    {false, "GetVideoInfo",                   kNone,   0,   494,                kOrd,       0,   kFourIntRefParams,                 nullptr},
    {false, "GetVolumeInfo",                  kBool,   0,   495,                kOrd,       0,   kGetVolumeInfoParams,              nullptr},
    {false, "GetWheelScrollLines",            kInt,    0,   496,                kOrd,       0,   {},                                nullptr},
    {true,  "GetWindowHandleHack",            kInt,    0,   1359,               kOrd,       0,   {},                                nullptr},
    {false, "GetWindowInfo",                  kNone,   0,   497,                kOrd,       0,   kFourIntRefParams,                 nullptr},
    {false, "GetWindowTitle",                 kString, 80,  498,                kOrd,       0,   {},                                nullptr},
    {false, "GetWinHandle",                   kInt,    0,   499,                kOrd,       0,   {},                                nullptr},
    {false, "GetWord",                        kString, 80,  500,                kOrd,       1,   kStrValParams,                     nullptr},
    {false, "GetWorkBuffer",                  kInt,    0,   501,                kOrd,       0,   {},                                nullptr},
    {false, "GlobalUnDelete",                 kBool,   0,   55,                 kOrd,       0,   {},                                nullptr},
    {false, "GotoBlockBegin",                 kBool,   0,   31,                 kOrd,       0,   {},                                nullptr},
    {false, "GotoBlockBeginCol",              kBool,   0,   502,                kOrd,       0,   {},                                nullptr},
    {false, "GotoBlockEnd",                   kBool,   0,   32,                 kOrd,       0,   {},                                nullptr},
    {false, "GotoBlockEndCol",                kBool,   0,   503,                kOrd,       0,   {},                                nullptr},
    {false, "GotoBufferId",                   kBool,   0,   504,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "GotoColumn",                     kBool,   0,   93,                 kNoArgs,    0,   {},                                nullptr},
    {false, "GotoColumn+",                    kBool,   0,   505,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "GotoLine",                       kBool,   0,   92,                 kNoArgs,    0,   {},                                nullptr},
    {false, "GotoLine+",                      kBool,   0,   506,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "GotoMark",                       kBool,   0,   91,                 kNoArgs,    0,   {},                                nullptr},
    {false, "GotoMark+",                      kBool,   0,   507,                kOrd,       0,   kCharParams,                       nullptr},
    {false, "GotoMouseCursor",                kBool,   0,   59,                 kOrd,       0,   {},                                nullptr},
    {true,  "GotoNextNonWhite",               kBool,   0,   1360,               kOrd,       0,   {},                                nullptr},
    {true,  "GotoNextWhite",                  kBool,   0,   1361,               kOrd,       0,   {},                                nullptr},
    {false, "GotoPos",                        kBool,   0,   508,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "GotoRow",                        kBool,   0,   509,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "GotoWindow",                     kBool,   0,   510,                kNoArgs,    0,   {},                                nullptr},
    {false, "GotoWindow+",                    kBool,   0,   511,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "GotoXoffset",                    kBool,   0,   512,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "GotoXY",                         kNone,   0,   513,                kOrd,       0,   kWordWordParams,                   nullptr},
    {true,  "HashStr",                        kInt,    0,   1362,               kOrd,       0,   kStrValParams,                     nullptr},
    {false, "Help",                           kBool,   0,   106,                kNoArgs,    0,   {},                                nullptr},
    {false, "Help+",                          kBool,   0,   516,                kOrd,       1,   kStringIntParams,                  nullptr},
    {true,  "HelperFunctionOffset",           kInt,    0,   1363,               kOrd,       0,   kWordParams,                       nullptr},
    {false, "HexEdit",                        kBool,   0,   517,                kNoArgs,    0,   {},                                nullptr},
    {false, "HexEdit+",                       kBool,   0,   518,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "HiByte",                         kInt,    0,   519,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "HideMouse",                      kNone,   0,   520,                kOrd,       0,   {},                                nullptr},
    {false, "HiLiteFoundText",                kBool,   0,   521,                kOrd,       0,   {},                                nullptr},
    {false, "HiWord",                         kInt,    0,   522,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "Hook",                           kInt,    0,   351,                kOrd,       0,   kHookParams,                       nullptr},
    {true,  "HookDebugger",                   kNone,   0,   1364,               kOrd,       0,   kProcParams,                       nullptr},
    {false, "HookDisplay",                    kNone,   0,   821,                kOrd,       0,   kHookDisplayParams,                nullptr},
    {false, "HWindow",                        kBool,   0,   96,                 kOrd,       0,   {},                                nullptr},
    {false, "InByte",                         kInt,    0,   523,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "InitSynhiCurrFile",              kBool,   0,   524,                kOrd,       0,   {},                                nullptr},
    {false, "InsertData",                     kBool,   0,   527,                kOrd,       0,   kDataDefParams,                    nullptr},
    {false, "InsertFile",                     kBool,   0,   528,                kNoArgs,    0,   {},                                nullptr},
    {false, "InsertFile+",                    kBool,   0,   529,                kOrd,       1,   kStringIntParams,                  nullptr},
    {true,  "InsertFileNow",                  kBool,   0,   1365,               kOrd,       0,   kStringParams,                     nullptr},
    {true,  "InsertHelp",                     kBool,   0,   1366,               kOrd,       0,   kHelpDefParams,                    nullptr},
    {true,  "InsertKeyAssignments",           kBool,   0,   1367,               kOrd,       0,   kKeyDefParams,                     nullptr},
    {false, "InsertLine",                     kBool,   0,   41,                 kNoArgs,    0,   {},                                nullptr},
    {false, "InsertLine+",                    kBool,   0,   530,                kOrd,       1,   kInsertLinePlusParams,             nullptr},
    {false, "InsertText",                     kInt,    0,   531,                kOrd,       1,   kInsertTextParams,                 nullptr},
    {true,  "InsertTopic",                    kBool,   0,   1368,               kOrd,       0,   kHelpDefStringParams,              nullptr},
    {false, "InsStr",                         kString, 255, 532,                kOrd,       0,   kStrValStrValWordParams,           nullptr},
    {true,  "Interp",                         kInt,    0,   1369,               kOrd,       0,   kWordParams,                       nullptr},
    {false, "Intr",                           kNone,   0,   533,                kOrd,       0,   kIntrParams,                       nullptr},
    {false, "InWord",                         kInt,    0,   534,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "is32BitApp",                     kBool,   0,   535,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "isAlpha",                        kBool,   0,   536,                kNoArgs,    0,   {},                                nullptr},
    {false, "isAlpha+",                       kBool,   0,   537,                kOrd,       0,   kCharParams,                       nullptr},
    {false, "isAlphaNum",                     kBool,   0,   538,                kNoArgs,    0,   {},                                nullptr},
    {false, "isAlphaNum+",                    kBool,   0,   539,                kOrd,       0,   kCharParams,                       nullptr},
    {false, "isAutoLoaded",                   kBool,   0,   540,                kNoArgs,    0,   {},                                nullptr},
    {false, "isAutoLoaded2",                  kBool,   0,   541,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "isBlockDevice",                  kBool,   0,   542,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "isBlockInCurrFile",              kInt,    0,   543,                kOrd,       0,   {},                                nullptr},
    {false, "isBlockMarked",                  kInt,    0,   544,                kOrd,       0,   {},                                nullptr},
    {false, "isBookMarkSet",                  kBool,   0,   545,                kOrd,       0,   kCharParams,                       nullptr},
    {false, "isCharDevice",                   kBool,   0,   546,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "isCurrLineInBlock",              kInt,    0,   547,                kOrd,       0,   {},                                nullptr},
    {false, "isCursorInBlock",                kInt,    0,   548,                kOrd,       0,   {},                                nullptr},
    {false, "isDigit",                        kBool,   0,   553,                kNoArgs,    0,   {},                                nullptr},
    {false, "isDigit+",                       kBool,   0,   554,                kOrd,       0,   kCharParams,                       nullptr},
    {false, "isDirSeparator",                 kBool,   0,   557,                kOrd,       0,   kCharParams,                       nullptr},
    {false, "isDiskFileChanged",              kBool,   0,   558,                kOrd,       1,   kLongParams,                       nullptr},
    {false, "isFullScreen",                   kBool,   0,   559,                kOrd,       0,   {},                                nullptr},
    {false, "isGUI",                          kBool,   0,   560,                kOrd,       0,   {},                                nullptr},
    {false, "isHexDigit",                     kBool,   0,   561,                kNoArgs,    0,   {},                                nullptr},
    {false, "isHexDigit+",                    kBool,   0,   562,                kOrd,       0,   kCharParams,                       nullptr},
    {false, "isKeyAssigned",                  kBool,   0,   563,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "isLower",                        kBool,   0,   564,                kNoArgs,    0,   {},                                nullptr},
    {false, "isLower+",                       kBool,   0,   565,                kOrd,       0,   kCharParams,                       nullptr},
    {false, "isMacroLoaded",                  kBool,   0,   566,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "isScrapMacro",                   kBool,   0,   567,                kOrd,       0,   {},                                nullptr},
    {false, "isTrailingSlash",                kBool,   0,   568,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "isTypeableKey",                  kBool,   0,   569,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "isUpper",                        kBool,   0,   570,                kNoArgs,    0,   {},                                nullptr},
    {false, "isUpper+",                       kBool,   0,   571,                kOrd,       0,   kCharParams,                       nullptr},
    {false, "isWhite",                        kBool,   0,   572,                kNoArgs,    0,   {},                                nullptr},
    {false, "isWhite+",                       kBool,   0,   573,                kOrd,       0,   kCharParams,                       nullptr},
    {false, "isWildPath",                     kBool,   0,   574,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "isWinClipAvailable",             kBool,   0,   576,                kOrd,       0,   {},                                nullptr},
    {false, "isWord",                         kBool,   0,   577,                kNoArgs,    0,   {},                                nullptr},
    {false, "isWord+",                        kBool,   0,   578,                kOrd,       0,   kCharParams,                       nullptr},
    {false, "isZoomed",                       kBool,   0,   579,                kOrd,       0,   {},                                nullptr},
    {false, "JoinLine",                       kBool,   0,   43,                 kOrd,       0,   {},                                nullptr},
    {true,  "KBDMacroBegin",                  kNone,   0,   1370,               kOrd,       0,   {},                                nullptr},
    {false, "KeyCode",                        kInt,    0,   580,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "KeyName",                        kString, 255, cmd::kKeyName,      kOrd,       0,   kWordParams,                       nullptr},
    {false, "KeyPressed",                     kBool,   0,   581,                kOrd,       0,   {},                                nullptr},
    {false, "KillBlock",                      kBool,   0,   74,                 kOrd,       0,   {},                                nullptr},
    {false, "KillFile",                       kBool,   0,   582,                kOrd,       1,   kLongParams,                       nullptr},
    {false, "KillFindContext",                kNone,   0,   583,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "KillLine",                       kBool,   0,   45,                 kRep,       0,   {},                                nullptr},
    {false, "KillLocation",                   kBool,   0,   584,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "KillPosition",                   kBool,   0,   585,                kOrd,       0,   {},                                nullptr},
    {false, "KillToEol",                      kBool,   0,   46,                 kOrd,       0,   {},                                nullptr},
    {false, "lCapture",                       kBool,   0,   586,                kOrd,       1,   kStringStringIntParams,            nullptr},
    {false, "lDos",                           kBool,   0,   587,                kOrd,       1,   kStringStringIntParams,            nullptr},
    {false, "Left",                           kBool,   0,   1,                  kRep,       0,   {},                                nullptr},
    {false, "LeftStr",                        kString, 255, 589,                kOrd,       0,   kStrValWordParams,                 nullptr},
    {false, "lFind",                          kBool,   0,   590,                kOrd,       1,   kStringStringIntParams,            nullptr},
    {false, "LineDraw",                       kBool,   0,   591,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "LineTypeMenu",                   kBool,   0,   592,                kOrd,       0,   {},                                nullptr},
    {false, "LinkSynFile",                    kBool,   0,   593,                kOrd,       1,   kStringParams,                     nullptr},
    {false, "List",                           kInt,    0,   594,                kOrd,       1,   kListParams,                       nullptr},
    {false, "ListFooter",                     kNone,   0,   595,                kOrd,       0,   kTextParams,                       nullptr},
    {false, "ListHeader",                     kNone,   0,   596,                kOrd,       0,   kTextParams,                       nullptr},
    {false, "Literal",                        kBool,   0,   49,                 kOrd,       0,   {},                                nullptr},
    {true,  "lLeftBtn",                       kInt,    0,   1371,               kOrd,       0,   {},                                nullptr},
    {false, "lList",                          kInt,    0,   597,                kOrd,       2,   kLListParams,                      nullptr},
    {false, "LoadBuffer",                     kBool,   0,   598,                kOrd,       1,   kStringIntParams,                  nullptr},
    {false, "LoadDir",                        kString, 255, 599,                kOrd,       0,   {},                                nullptr},
    {false, "LoadHistory",                    kBool,   0,   600,                kOrd,       1,   kStringParams,                     nullptr},
    {false, "LoadKeyMacro",                   kBool,   0,   601,                kNoArgs,    0,   {},                                nullptr},
    {false, "LoadKeyMacro+",                  kBool,   0,   602,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "LoadMacro",                      kBool,   0,   603,                kNoArgs,    0,   {},                                nullptr},
    {false, "LoadMacro+",                     kBool,   0,   604,                kOrd,       1,   kStringIntParams,                  nullptr},
    {false, "LoadProfileSection",             kBool,   0,   605,                kOrd,       1,   kStringStringParams,               nullptr},
    {false, "LoadProfileSectionNames",        kBool,   0,   606,                kOrd,       1,   kStringParams,                     nullptr},
    {false, "LoadStartupMacros",              kBool,   0,   607,                kOrd,       0,   {},                                nullptr},
    {false, "LoadSynhiAssoc",                 kBool,   0,   608,                kOrd,       1,   kIntParams,                        nullptr},
    {false, "LoadUserInterface",              kBool,   0,   609,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "LoByte",                         kInt,    0,   610,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "LocalHelp",                      kBool,   0,   611,                kOrd,       1,   kStringIntParams,                  nullptr},
    {true,  "LoCase",                         kString, 255, 1372,               kOrd,       0,   kStrValParams,                     nullptr},
    {false, "LockCurrentFile",                kBool,   0,   612,                kOrd,       1,   kIntParams,                        nullptr},
    {true,  "LockMacroId",                    kBool,   0,   1373,               kOrd,       0,   kWordParams,                       nullptr},
    {false, "LogDrive",                       kBool,   0,   613,                kOrd,       0,   kCharParams,                       nullptr},
    {false, "LongestLineInBuffer",            kInt,    0,   614,                kOrd,       0,   {},                                nullptr},
    {false, "Lower",                          kBool,   0,   615,                kNoArgs,    0,   {},                                nullptr},
    {false, "Lower+",                         kString, 255, 616,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "LoWord",                         kInt,    0,   617,                kOrd,       0,   kLongParams,                       nullptr},
    {true,  "lProcess",                       kInt,    0,   1374,               kOrd,       0,   {},                                nullptr},
    {false, "lRead",                          kBool,   0,   618,                kOrd,       1,   kVarStrWordIntParams,              nullptr},
    {false, "lReadNumeric",                   kBool,   0,   619,                kOrd,       1,   kVarStrWordIntParams,              nullptr},
    {false, "lRepeatFind",                    kBool,   0,   620,                kOrd,       1,   kIntParams,                        nullptr},
    {false, "lReplace",                       kInt,    0,   621,                kOrd,       1,   kLReplaceParams,                   nullptr},
    {true,  "lRightBtn",                      kInt,    0,   1375,               kOrd,       0,   {},                                nullptr},
    {false, "lShowEntryScreen",               kNone,   0,   622,                kOrd,       0,   {},                                nullptr},
    {false, "LTrim",                          kString, 255, 623,                kOrd,       1,   kStrValStrValParams,               nullptr},
    {false, "lVersion",                       kInt,    0,   624,                kOrd,       0,   {},                                nullptr},
    {false, "MacroStackAvail",                kInt,    0,   625,                kOrd,       0,   {},                                nullptr},
    {false, "MakeEditWindow",                 kBool,   0,   626,                kOrd,       0,   kFourWordParams,                   nullptr},
    {false, "MakeTempName",                   kString, 255, 627,                kOrd,       1,   kStringStringParams,               nullptr},
    {false, "Mark",                           kBool,   0,   628,                kOrd,       1,   kIntParams,                        nullptr},
    {false, "MarkAll",                        kBool,   0,   67,                 kNoArgs,    0,   {},                                nullptr},
    {false, "MarkAll+",                       kBool,   0,   629,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "MarkBlockBegin",                 kBool,   0,   68,                 kOrd,       0,   {},                                nullptr},
    {false, "MarkBlockEnd",                   kBool,   0,   69,                 kOrd,       0,   {},                                nullptr},
    {false, "MarkChar",                       kBool,   0,   63,                 kOrd,       0,   {},                                nullptr},
    {false, "MarkColumn",                     kBool,   0,   62,                 kNoArgs,    0,   {},                                nullptr},
    {false, "MarkColumn+",                    kBool,   0,   630,                kOrd,       0,   kMarkColumnPlusParams,             nullptr},
    {false, "MarkFoundText",                  kBool,   0,   631,                kOrd,       1,   kIntParams,                        nullptr},
    {false, "MarkLine",                       kBool,   0,   61,                 kNoArgs,    0,   {},                                nullptr},
    {false, "MarkLine+",                      kBool,   0,   632,                kOrd,       0,   kLongLongParams,                   nullptr},
    {false, "MarkStream",                     kBool,   0,   64,                 kOrd,       0,   {},                                nullptr},
    {false, "MarkToEol",                      kBool,   0,   66,                 kOrd,       0,   {},                                nullptr},
    {false, "MarkWord",                       kBool,   0,   65,                 kOrd,       0,   {},                                nullptr},
    {false, "MatchFilename",                  kBool,   0,   633,                kOrd,       0,   kStringStringParams,               nullptr},
    {false, "MaxBufferId",                    kInt,    0,   634,                kOrd,       0,   {},                                nullptr},
    {false, "MemUsedK",                       kInt,    0,   635,                kOrd,       0,   {},                                nullptr},
    {false, "MenuKey",                        kInt,    0,   636,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "MenuOption",                     kInt,    0,   637,                kOrd,       0,   {},                                nullptr},
    {false, "MenuStr",                        kString, 80,  638,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "Message",                        kNone,   0,   639,                kList,      0,   {},                                nullptr},
    {false, "MkDir",                          kBool,   0,   640,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "MouseHotSpot",                   kInt,    0,   641,                kOrd,       0,   {},                                nullptr},
    {false, "MouseKeyHeld",                   kBool,   0,   642,                kOrd,       0,   {},                                nullptr},
    {false, "MouseMarking",                   kBool,   0,   643,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "MouseStatus",                    kInt,    0,   644,                kOrd,       0,   {},                                nullptr},
    {false, "MouseWindowId",                  kInt,    0,   645,                kOrd,       0,   {},                                nullptr},
    {true,  "Move",                           kNone,   0,   1376,               kOrd,       0,   kMoveParams,                       nullptr},
    {false, "MoveBlock",                      kBool,   0,   72,                 kOrd,       0,   {},                                nullptr},
    {false, "MoveBufBack",                    kInt,    0,   646,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "MoveBufForw",                    kInt,    0,   647,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "MoveFile",                       kBool,   0,   648,                kOrd,       1,   kStringStringIntParams,            nullptr},
    {false, "MovePopWin",                     kBool,   0,   649,                kOrd,       0,   kWordWordParams,                   nullptr},
    {false, "MsgBox",                         kInt,    0,   650,                kOrd,       2,   kMsgBoxParams,                     nullptr},
    {false, "MsgBoxBuff",                     kInt,    0,   651,                kOrd,       2,   kMsgBoxBuffParams,                 nullptr},
    {false, "MsgBoxEx",                       kInt,    0,   652,                kOrd,       2,   kMsgBoxExParams,                   nullptr},
    {false, "NewFile",                        kBool,   0,   653,                kOrd,       0,   {},                                nullptr},
    {false, "NextChar",                       kBool,   0,   25,                 kRep,       0,   {},                                nullptr},
    {false, "NextDiskConnection",             kBool,   0,   654,                kOrd,       0,   kStrRefWordParams,                 nullptr},
    {false, "NextFile",                       kBool,   0,   655,                kOrd,       1,   kIntParams,                        nullptr},
    {false, "NextWindow",                     kBool,   0,   94,                 kOrd,       0,   {},                                nullptr},
    {false, "NoOp",                           kNone,   0,   107,                kOrd,       0,   {},                                nullptr},
    {false, "NoSound",                        kNone,   0,   656,                kOrd,       0,   {},                                nullptr},
    {false, "NumFiles",                       kInt,    0,   657,                kOrd,       0,   {},                                nullptr},
    {false, "NumFileTokens",                  kInt,    0,   658,                kOrd,       0,   kStringStringParams,               nullptr},
    {false, "NumHistoryItems",                kInt,    0,   659,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "NumHistoryNames",                kInt,    0,   660,                kOrd,       0,   {},                                nullptr},
    {false, "NumLines",                       kInt,    0,   661,                kOrd,       0,   {},                                nullptr},
    {false, "NumTokens",                      kInt,    0,   662,                kOrd,       0,   kStrValStr32Params,                nullptr},
    {false, "NumWindows",                     kInt,    0,   663,                kOrd,       0,   {},                                nullptr},
    {false, "Ofs",                            kInt,    0,   664,                kOrd,       0,   kAnyVarParams,                     nullptr},
    {false, "OneWindow",                      kBool,   0,   98,                 kOrd,       0,   {},                                nullptr},
    {false, "OutByte",                        kNone,   0,   665,                kOrd,       0,   kOutByteParams,                    nullptr},
    {false, "OutWord",                        kNone,   0,   666,                kOrd,       0,   kWordWordParams,                   nullptr},
    {false, "PageDown",                       kBool,   0,   14,                 kRep,       0,   {},                                nullptr},
    {false, "PageUp",                         kBool,   0,   13,                 kRep,       0,   {},                                nullptr},
    {false, "Paste",                          kBool,   0,   77,                 kNoArgs,    0,   {},                                nullptr},
    {false, "Paste+",                         kBool,   0,   667,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "PasteFromWinClip",               kBool,   0,   83,                 kNoArgs,    0,   {},                                nullptr},
    {false, "PasteFromWinClip+",              kBool,   0,   668,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "PasteReplace",                   kBool,   0,   669,                kOrd,       0,   {},                                nullptr},
    {false, "PasteReplaceFromWinClip",        kBool,   0,   670,                kOrd,       0,   {},                                nullptr},
    {false, "PasteUnDelete",                  kBool,   0,   54,                 kOrd,       0,   {},                                nullptr},
    {false, "PBAttribute",                    kInt,    0,   671,                kOrd,       0,   {},                                nullptr},
    {false, "PBDate",                         kInt,    0,   672,                kOrd,       0,   {},                                nullptr},
    {false, "PBDateStr",                      kString, 12,  673,                kOrd,       0,   {},                                nullptr},
    {false, "PBisDir",                        kBool,   0,   674,                kOrd,       0,   {},                                nullptr},
    {false, "PBisLink",                       kBool,   0,   675,                kOrd,       0,   {},                                nullptr},
    {false, "PBName",                         kString, 255, 676,                kOrd,       0,   {},                                nullptr},
    {false, "PBSize",                         kInt,    0,   677,                kOrd,       0,   {},                                nullptr},
    {false, "PBSizeHigh",                     kInt,    0,   678,                kOrd,       0,   {},                                nullptr},
    {false, "PBSizeStr",                      kString, 15,  679,                kOrd,       0,   {},                                nullptr},
    {false, "PBTime",                         kInt,    0,   680,                kOrd,       0,   {},                                nullptr},
    {false, "PBTimeStr",                      kString, 12,  681,                kOrd,       0,   {},                                nullptr},
    {false, "PeekByte",                       kInt,    0,   682,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "PeekLong",                       kInt,    0,   683,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "PeekWord",                       kInt,    0,   684,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "PickDir",                        kBool,   0,   685,                kOrd,       0,   kStrRefParams,                     nullptr},
    {false, "PickDrive",                      kChar,   0,   686,                kOrd,       0,   {},                                nullptr},
    {false, "PickFile",                       kBool,   0,   687,                kOrd,       1,   kVarStrWordParams,                 nullptr},
    {false, "PlaceMark",                      kBool,   0,   90,                 kNoArgs,    0,   {},                                nullptr},
    {false, "PlaceMark+",                     kBool,   0,   688,                kOrd,       0,   kCharParams,                       nullptr},
    {false, "PokeByte",                       kNone,   0,   689,                kOrd,       0,   kPokeByteParams,                   nullptr},
    {false, "PokeLong",                       kNone,   0,   690,                kOrd,       0,   kLongLongParams,                   nullptr},
    {false, "PokeWord",                       kNone,   0,   691,                kOrd,       0,   kPokeWordParams,                   nullptr},
    {false, "PopBlock",                       kBool,   0,   692,                kOrd,       1,   kIntParams,                        nullptr},
    {false, "PopFindContext",                 kNone,   0,   693,                kOrd,       0,   {},                                nullptr},
    {false, "PopLocation",                    kBool,   0,   694,                kOrd,       0,   {},                                nullptr},
    {false, "PopPosition",                    kBool,   0,   88,                 kOrd,       0,   {},                                nullptr},
    {false, "PopUndoMark",                    kBool,   0,   695,                kOrd,       0,   {},                                nullptr},
    {false, "PopWinClose",                    kNone,   0,   696,                kOrd,       0,   {},                                nullptr},
    {false, "PopWinOpen",                     kBool,   0,   697,                kOrd,       2,   kPopWinOpenParams,                 nullptr},
    {false, "Pos",                            kInt,    0,   698,                kOrd,       1,   kStrValStrValWordParams,           nullptr},
    {false, "PosFirstNonWhite",               kInt,    0,   699,                kOrd,       0,   {},                                nullptr},
    {false, "PosLastNonWhite",                kInt,    0,   700,                kOrd,       0,   {},                                nullptr},
    {false, "PressKey",                       kNone,   0,   701,                kOrd,       0,   kNumParams,                        nullptr},
    {false, "PrevChar",                       kBool,   0,   26,                 kRep,       0,   {},                                nullptr},
    {false, "PrevFile",                       kBool,   0,   702,                kOrd,       1,   kIntParams,                        nullptr},
    {false, "PrevHelp",                       kBool,   0,   703,                kOrd,       0,   {},                                nullptr},
    {false, "PrevPosition",                   kBool,   0,   704,                kOrd,       0,   {},                                nullptr},
    {false, "PrevUpdateDisplayFlags",         kInt,    0,   705,                kOrd,       0,   {},                                nullptr},
    {false, "PrevWindow",                     kBool,   0,   95,                 kOrd,       0,   {},                                nullptr},
    {false, "PrintBlock",                     kBool,   0,   706,                kOrd,       0,   {},                                nullptr},
    {false, "PrintChar",                      kBool,   0,   707,                kOrd,       0,   kCharParams,                       nullptr},
    {false, "PrintFile",                      kBool,   0,   708,                kOrd,       0,   {},                                nullptr},
    {false, "Process",                        kInt,    0,   709,                kOrd,       0,   {},                                nullptr},
    {false, "ProcessHotSpot",                 kBool,   0,   710,                kOrd,       0,   {},                                nullptr},
    {true,  "ProcessInWindow",                kInt,    0,   1377,               kOrd,       0,   {},                                nullptr},
    {false, "Ptr",                            kInt,    0,   711,                kOrd,       0,   kAnyVarParams,                     nullptr},
    {false, "PurgeKeyMacro",                  kBool,   0,   712,                kOrd,       0,   {},                                nullptr},
    {false, "PurgeMacro",                     kBool,   0,   713,                kNoArgs,    0,   {},                                nullptr},
    {false, "PurgeMacro+",                    kBool,   0,   714,                kOrd,       0,   kStringParams,                     nullptr},
    {true,  "PurgeMacroAt",                   kBool,   0,   1378,               kOrd,       0,   kWordParams,                       nullptr},
    {false, "PurgeSynhi",                     kNone,   0,   715,                kOrd,       0,   {},                                nullptr},
    {false, "PushBlock",                      kBool,   0,   716,                kOrd,       0,   {},                                nullptr},
    {false, "PushFindContext",                kNone,   0,   717,                kOrd,       0,   {},                                nullptr},
    {false, "PushKey",                        kNone,   0,   718,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "PushKeyStr",                     kNone,   0,   719,                kOrd,       0,   kTextParams,                       nullptr},
    {false, "PushLocation",                   kBool,   0,   720,                kOrd,       0,   {},                                nullptr},
    {false, "PushPosition",                   kBool,   0,   87,                 kOrd,       0,   {},                                nullptr},
    {false, "PushUndoMark",                   kBool,   0,   721,                kOrd,       0,   {},                                nullptr},
    {false, "PutAttr",                        kNone,   0,   722,                kOrd,       0,   kPutAttrParams,                    nullptr},
    {false, "PutAttrXY",                      kNone,   0,   723,                kOrd,       0,   kPutAttrXYParams,                  nullptr},
    {false, "PutChar",                        kNone,   0,   724,                kOrd,       0,   kCharByteParams,                   nullptr},
    {false, "PutCharH",                       kNone,   0,   725,                kOrd,       0,   kCharByteWordParams,               nullptr},
    {false, "PutCharHXY",                     kNone,   0,   726,                kOrd,       0,   kPutCharHXYParams,                 nullptr},
    {false, "PutCharV",                       kNone,   0,   727,                kOrd,       0,   kCharByteWordParams,               nullptr},
    {false, "PutCharXY",                      kNone,   0,   728,                kOrd,       0,   kPutCharXYParams,                  nullptr},
    {false, "PutCtrStr",                      kNone,   0,   729,                kOrd,       0,   kStrValWordParams,                 nullptr},
    {false, "PutHelpLine",                    kNone,   0,   730,                kOrd,       0,   kTextParams,                       nullptr},
    {false, "PutLine",                        kNone,   0,   731,                kOrd,       0,   kStrValWordParams,                 nullptr},
    {false, "PutLineXY",                      kNone,   0,   732,                kOrd,       2,   kWordWordStrValWordWordParams,     nullptr},
    {false, "PutNCharAttr",                   kNone,   0,   733,                kOrd,       0,   kPutNCharAttrParams,               nullptr},
    {false, "PutOemChar",                     kNone,   0,   734,                kOrd,       0,   kCharByteParams,                   nullptr},
    {false, "PutOemCharH",                    kNone,   0,   735,                kOrd,       0,   kCharWordParams,                   nullptr},
    {false, "PutOemCharV",                    kNone,   0,   736,                kOrd,       0,   kCharWordParams,                   nullptr},
    {false, "PutOemLine",                     kNone,   0,   737,                kOrd,       0,   kStrValWordParams,                 nullptr},
    {false, "PutOemStr",                      kNone,   0,   738,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "PutOemStrXY",                    kNone,   0,   739,                kOrd,       0,   kPutOemStrXYParams,                nullptr},
    {false, "PutStr",                         kNone,   0,   740,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "PutStrAttr",                     kNone,   0,   741,                kOrd,       0,   kStrValWordParams,                 nullptr},
    {false, "PutStrAttrXY",                   kNone,   0,   742,                kOrd,       1,   kWordWordStrValWordWordParams,     nullptr},
    {false, "PutStrEOL",                      kNone,   0,   743,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "PutStrEOLXY",                    kNone,   0,   744,                kOrd,       1,   kWordWordStrValWordParams,         nullptr},
    {false, "PutStrXY",                       kNone,   0,   745,                kOrd,       1,   kWordWordStrValWordParams,         nullptr},
    {false, "Query",                          kNone,   0,   cmd::kNoCode,       kQuery,     0,   {},                                nullptr},
    {false, "QueryEditState",                 kInt,    0,   746,                kOrd,       0,   {},                                nullptr},
    {true,  "QueryInt",                       kInt,    0,   cmd::kQueryInt,     kQueryInt,  0,   kLongParams,                       nullptr},
    {true,  "QueryStr",                       kString, 255, cmd::kQueryStr,     kQueryStr,  0,   kLongParams,                       nullptr},
    {false, "QuickHelp",                      kBool,   0,   747,                kOrd,       0,   kHelpDefParams,                    nullptr},
    {false, "QuitFile",                       kBool,   0,   102,                kOrd,       0,   {},                                nullptr},
    {false, "QuotePath",                      kString, 255, 748,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "Random",                         kInt,    0,   749,                kOrd,       2,   kLongLongParams,                   nullptr},
    {false, "Read",                           kBool,   0,   750,                kOrd,       1,   kVarStrWordParams,                 nullptr},
    {true,  "ReadCompressedLine",             kInt,    0,   1379,               kOrd,       0,   kReadCompressedLineParams,         nullptr},
    {true,  "ReadFile",                       kBool,   0,   1380,               kOrd,       1,   kStringIntParams,                  nullptr},
    {false, "ReadLink",                       kString, 255, 751,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "ReadNumeric",                    kBool,   0,   752,                kOrd,       1,   kVarStrWordParams,                 nullptr},
    {false, "RealToVirtualScreen",            kNone,   0,   753,                kOrd,       0,   kIntRefIntRefParams,               nullptr},
    {false, "RecordKeyMacro",                 kBool,   0,   80,                 kOrd,       0,   {},                                nullptr},
    {false, "Redo",                           kBool,   0,   52,                 kOrd,       0,   {},                                nullptr},
    {false, "RedoCount",                      kInt,    0,   754,                kOrd,       0,   {},                                nullptr},
    {true,  "ReinitVideo",                    kNone,   0,   1381,               kOrd,       0,   {},                                nullptr},
    {false, "RemoveProfileItem",              kBool,   0,   755,                kOrd,       1,   kThreeStringParams,                nullptr},
    {false, "RemoveProfileSection",           kBool,   0,   756,                kOrd,       1,   kStringStringParams,               nullptr},
    {false, "RemoveTrailingSlash",            kString, 255, 757,                kOrd,       0,   kStrValParams,                     nullptr},
    {false, "RemoveUnloadedFiles",            kNone,   0,   758,                kOrd,       0,   {},                                nullptr},
    {false, "RenameAndSaveFile",              kBool,   0,   759,                kOrd,       1,   kStringWordParams,                 nullptr},
    {false, "RenameDiskFile",                 kBool,   0,   760,                kOrd,       0,   kStringStringParams,               nullptr},
    {false, "RenameProfileSection",           kBool,   0,   761,                kOrd,       1,   kThreeStringParams,                nullptr},
    {false, "RepeatCmd",                      kBool,   0,   762,                kNoArgs,    0,   {},                                nullptr},
    {false, "RepeatCmd+",                     kBool,   0,   763,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "RepeatFind",                     kBool,   0,   86,                 kNoArgs,    0,   {},                                nullptr},
    {false, "RepeatFind+",                    kBool,   0,   764,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "RepeatFindBack",                 kBool,   0,   765,                kOrd,       0,   {},                                nullptr},
    {false, "RepeatFindForw",                 kBool,   0,   766,                kOrd,       0,   {},                                nullptr},
    {false, "Replace",                        kInt,    0,   85,                 kNoArgs,    0,   {},                                nullptr},
    {false, "Replace+",                       kInt,    0,   767,                kOrd,       1,   kThreeStringParams,                nullptr},
    {false, "ReplaceFile",                    kBool,   0,   773,                kNoArgs,    0,   {},                                nullptr},
    {false, "ReplaceFile+",                   kBool,   0,   775,                kOrd,       1,   kStringWordParams,                 nullptr},
    {false, "ReplaceSynFile",                 kBool,   0,   776,                kOrd,       0,   {},                                nullptr},
    {false, "ResizeFont",                     kBool,   0,   777,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "ResizeWindow",                   kBool,   0,   779,                kNoArgs,    0,   {},                                nullptr},
    {false, "ResizeWindow+",                  kBool,   0,   781,                kOrd,       0,   kWordWordParams,                   nullptr},
    {false, "RestoreCursorLine",              kNone,   0,   782,                kOrd,       0,   {},                                nullptr},
    {true,  "RestoreCursorLineFlag",          kNone,   0,   1382,               kOrd,       0,   {},                                nullptr},
    {true,  "RestoreMsgLevel",                kNone,   0,   1383,               kOrd,       0,   {},                                nullptr},
    {true,  "RestoreVideoWindow",             kNone,   0,   1384,               kOrd,       0,   {},                                nullptr},
    {false, "Right",                          kBool,   0,   2,                  kRep,       0,   {},                                nullptr},
    {false, "RightStr",                       kString, 255, 783,                kOrd,       0,   kStrValWordParams,                 nullptr},
    {false, "RmDir",                          kBool,   0,   784,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "RollDown",                       kBool,   0,   20,                 kRep,       0,   {},                                nullptr},
    {false, "RollDown2",                      kBool,   0,   109,                kRep,       0,   {},                                nullptr},
    {false, "RollLeft",                       kBool,   0,   21,                 kRep,       0,   {},                                nullptr},
    {false, "RollRight",                      kBool,   0,   22,                 kRep,       0,   {},                                nullptr},
    {false, "RollUp",                         kBool,   0,   19,                 kRep,       0,   {},                                nullptr},
    {false, "RollUp2",                        kBool,   0,   108,                kRep,       0,   {},                                nullptr},
    {false, "RootPath",                       kString, 255, 785,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "RPos",                           kInt,    0,   786,                kOrd,       1,   kStrValStrValWordParams,           nullptr},
    {false, "RTrim",                          kString, 255, 789,                kOrd,       1,   kStrValStrValParams,               nullptr},
    {false, "SaveAllAndExit",                 kNone,   0,   790,                kOrd,       0,   {},                                nullptr},
    {false, "SaveAllFiles",                   kBool,   0,   78,                 kOrd,       0,   {},                                nullptr},
    {false, "SaveAndQuitFile",                kBool,   0,   101,                kOrd,       0,   {},                                nullptr},
    {false, "SaveAs",                         kBool,   0,   791,                kNoArgs,    0,   {},                                nullptr},
    {false, "SaveAs+",                        kBool,   0,   792,                kOrd,       1,   kStringIntParams,                  nullptr},
    {false, "SaveBlock",                      kBool,   0,   793,                kNoArgs,    0,   {},                                nullptr},
    {false, "SaveBlock+",                     kBool,   0,   794,                kOrd,       1,   kStringIntParams,                  nullptr},
    {false, "SaveFile",                       kBool,   0,   795,                kOrd,       1,   kIntParams,                        nullptr},
    {false, "SaveHistory",                    kBool,   0,   798,                kOrd,       1,   kStringParams,                     nullptr},
    {false, "SaveKeyMacro",                   kBool,   0,   801,                kNoArgs,    0,   {},                                nullptr},
    {false, "SaveKeyMacro+",                  kBool,   0,   802,                kOrd,       0,   kStringParams,                     nullptr},
    {false, "SaveSettings",                   kBool,   0,   803,                kOrd,       0,   {},                                nullptr},
    {true,  "SaveVideoWindow",                kNone,   0,   1385,               kOrd,       0,   {},                                nullptr},
    {false, "ScrollDown",                     kBool,   0,   16,                 kRep,       0,   {},                                nullptr},
    {false, "ScrollLeft",                     kBool,   0,   17,                 kRep,       0,   {},                                nullptr},
    {false, "ScrollRight",                    kBool,   0,   18,                 kRep,       0,   {},                                nullptr},
    {false, "ScrollToBottom",                 kNone,   0,   804,                kOrd,       0,   {},                                nullptr},
    {false, "ScrollToCenter",                 kNone,   0,   805,                kOrd,       0,   {},                                nullptr},
    {false, "ScrollToRow",                    kNone,   0,   806,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "ScrollToTop",                    kNone,   0,   807,                kOrd,       0,   {},                                nullptr},
    {false, "ScrollUp",                       kBool,   0,   15,                 kRep,       0,   {},                                nullptr},
    {false, "SearchHelp",                     kBool,   0,   808,                kOrd,       1,   kStringWordParams,                 nullptr},
    {false, "SearchPath",                     kString, 255, 809,                kOrd,       1,   kThreeStringParams,                nullptr},
    {false, "Seg",                            kInt,    0,   810,                kOrd,       0,   kAnyVarParams,                     nullptr},
    {false, "SelfInsert",                     kBool,   0,   48,                 kOrd,       0,   {},                                nullptr},
    {false, "Set",                            kNone,   0,   cmd::kNoCode,       kSet,       0,   {},                                nullptr},
    {false, "SetBit",                         kNone,   0,   811,                kOrd,       0,   kStrPtrWordParams,                 nullptr},
    {false, "SetBufferInt",                   kBool,   0,   812,                kOrd,       1,   kStringLongLongParams,             nullptr},
    {false, "SetBufferStr",                   kBool,   0,   813,                kOrd,       1,   kStringStringLongParams,           nullptr},
    {false, "SetColorTableValue",             kNone,   0,   814,                kOrd,       0,   kSetColorTableValueParams,         nullptr},
    {true,  "SetCurrFilename",                kBool,   0,   1386,               kOrd,       0,   kStringParams,                     nullptr},
    {false, "SetCursorOff",                   kNone,   0,   815,                kOrd,       0,   {},                                nullptr},
    {false, "SetCursorOn",                    kNone,   0,   816,                kOrd,       0,   {},                                nullptr},
    {true,  "SetDosIOResult",                 kNone,   0,   1387,               kOrd,       0,   kWordParams,                       nullptr},
    {false, "SetDTA",                         kNone,   0,   cmd::kUnsupported,  kOrd,       0,   {},                                "See FindFirstFile() and related functions"},
    {false, "SetFileAttr",                    kBool,   0,   817,                kOrd,       0,   kStringWordParams,                 nullptr},
    {false, "SetFileDateTime",                kBool,   0,   818,                kOrd,       0,   kStringLongLongParams,             nullptr},
    {false, "SetFont",                        kBool,   0,   819,                kNoArgs,    0,   {},                                nullptr},
    {false, "SetFont+",                       kBool,   0,   820,                kOrd,       1,   kStringWordWordParams,             nullptr},
    {false, "SetGlobalInt",                   kNone,   0,   822,                kOrd,       0,   kSetGlobalIntParams,               nullptr},
    {false, "SetGlobalStr",                   kNone,   0,   823,                kOrd,       0,   kSetGlobalStrParams,               nullptr},
    {false, "SetHookState",                   kInt,    0,   824,                kOrd,       0,   kWordWordParams,                   nullptr},
    {true,  "SetInt",                         kInt,    0,   cmd::kSetInt,       kSetInt,    0,   kSetIntParams,                     nullptr},
    {true,  "SetLastFindUnknown",             kNone,   0,   1388,               kOrd,       0,   {},                                nullptr},
    {false, "SetMenuBar",                     kInt,    0,   895,                kOrd,       0,   kSetMenuBarParams,                 nullptr},
    {true,  "SetMsgLevel",                    kNone,   0,   1389,               kOrd,       0,   kWordParams,                       nullptr},
    {false, "SetOpenFilenameCustomFilter",    kNone,   0,   825,                kOrd,       0,   kTextParams,                       nullptr},
    {false, "SetOpenFilenameFilter",          kNone,   0,   826,                kOrd,       1,   kTextWordParams,                   nullptr},
    {false, "SetOutputDriver",                kBool,   0,   827,                kOrd,       1,   kStringStringParams,               nullptr},
    {false, "SetPrinterFont",                 kBool,   0,   828,                kOrd,       1,   kStringWordWordParams,             nullptr},
    {true,  "SetPrintMode",                   kNone,   0,   1390,               kOrd,       0,   kWordParams,                       nullptr},
    {false, "SetRandomSeed",                  kNone,   0,   829,                kOrd,       0,   kLongParams,                       nullptr},
    {true,  "SetRefreshWorld",                kNone,   0,   1391,               kOrd,       0,   kWordParams,                       nullptr},
    {true,  "SetStr",                         kString, 255, cmd::kSetStr,       kSetStr,    0,   kSetStrParams,                     nullptr},
    {false, "SetSystemInfo",                  kNone,   0,   830,                kOrd,       0,   kSetSystemInfoParams,              nullptr},
    {false, "SetUndoOff",                     kNone,   0,   831,                kOrd,       0,   {},                                nullptr},
    {false, "SetUndoOn",                      kNone,   0,   832,                kOrd,       0,   {},                                nullptr},
    {true,  "SetupCompressedRead",            kBool,   0,   1392,               kOrd,       0,   kWordParams,                       nullptr},
    {false, "SetVideoRowsCols",               kBool,   0,   834,                kOrd,       0,   kWordWordParams,                   nullptr},
    {false, "SetWindowHeight",                kBool,   0,   835,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "SetWindowTitle",                 kNone,   0,   836,                kOrd,       0,   kTextParams,                       nullptr},
    {false, "SetWindowWidth",                 kBool,   0,   837,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "Shell",                          kBool,   0,   838,                kNoArgs,    0,   {},                                nullptr},
    {false, "Shell+",                         kBool,   0,   839,                kOrd,       1,   kStringIntParams,                  nullptr},
    {false, "ShiftText",                      kBool,   0,   840,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "ShowEntryScreen",                kNone,   0,   841,                kOrd,       0,   {},                                nullptr},
    {false, "ShowMouse",                      kNone,   0,   842,                kOrd,       0,   {},                                nullptr},
    {false, "SignOn",                         kNone,   0,   843,                kOrd,       0,   {},                                nullptr},
    {false, "Sort",                           kBool,   0,   844,                kOrd,       1,   kIntParams,                        nullptr},
    {false, "Sound",                          kNone,   0,   845,                kOrd,       0,   kSoundParams,                      nullptr},
    {false, "SplitLine",                      kBool,   0,   42,                 kRep,       0,   {},                                nullptr},
    {false, "SplitPath",                      kString, 255, 846,                kOrd,       0,   kStringWordParams,                 nullptr},
    {false, "SqueezePath",                    kString, 255, 847,                kOrd,       0,   kStringWordParams,                 nullptr},
    {false, "StartedFromDOSPrompt",           kBool,   0,   848,                kOrd,       0,   {},                                nullptr},
    {false, "StartPgm",                       kInt,    0,   849,                kOrd,       3,   kStartPgmParams,                   nullptr},
    {false, "Str",                            kString, 32,  cmd::kStr,          kOrd,       1,   kStrParams,                        nullptr},
    {false, "StrCount",                       kInt,    0,   850,                kOrd,       0,   kStrValStrValParams,               nullptr},
    {false, "StrFind",                        kBool,   0,   851,                kOrd,       1,   kStrFindParams,                    nullptr},
    {false, "StripFileToken",                 kString, 255, 852,                kOrd,       1,   kStripFileTokenParams,             nullptr},
    {false, "StripToken",                     kString, 255, 853,                kOrd,       0,   kStrValStr32Params,                nullptr},
    {false, "StrReplace",                     kString, 255, 855,                kOrd,       1,   kStrReplaceParams,                 nullptr},
    {false, "SubStr",                         kString, 255, 774,                kOrd,       1,   kSubStrParams,                     nullptr},
    {false, "Suspend",                        kNone,   0,   856,                kOrd,       0,   {},                                nullptr},
    {false, "SwapLines",                      kBool,   0,   60,                 kOrd,       0,   {},                                nullptr},
    {false, "SwapPosition",                   kBool,   0,   89,                 kNoArgs,    0,   {},                                nullptr},
    {false, "SwapPosition+",                  kBool,   0,   857,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "System",                         kBool,   0,   858,                kOrd,       1,   kStringIntParams,                  nullptr},
    {false, "TabLeft",                        kBool,   0,   23,                 kRep,       0,   {},                                nullptr},
    {false, "TabRight",                       kBool,   0,   24,                 kRep,       0,   {},                                nullptr},
    {false, "TerminateEvent",                 kNone,   0,   859,                kOrd,       0,   {},                                nullptr},
    {false, "Toggle",                         kNone,   0,   cmd::kNoCode,       kToggle,    0,   {},                                nullptr},
    {false, "ToggleInsert",                   kNone,   0,   50,                 kOrd,       0,   {},                                nullptr},
    {true,  "ToggleInt",                      kInt,    0,   cmd::kToggleInt,    kToggleInt, 0,   kLongParams,                       nullptr},
    {false, "TrackMouseCursor",               kBool,   0,   79,                 kOrd,       0,   {},                                nullptr},
    {true,  "TranslateToLiteralCh",           kChar,   0,   1393,               kOrd,       0,   kCharParams,                       nullptr},
    {false, "Trim",                           kString, 255, 860,                kOrd,       1,   kStrValStrValParams,               nullptr},
    {true,  "TurnOnOkToEraseFlag",            kNone,   0,   1394,               kOrd,       0,   {},                                nullptr},
    {false, "UnBufferVideo",                  kNone,   0,   861,                kOrd,       0,   {},                                nullptr},
    {false, "UnDelete",                       kBool,   0,   53,                 kOrd,       0,   {},                                nullptr},
    {false, "Undo",                           kBool,   0,   51,                 kOrd,       0,   {},                                nullptr},
    {false, "UndoCount",                      kInt,    0,   862,                kOrd,       0,   {},                                nullptr},
    {false, "UndoMode",                       kInt,    0,   863,                kNoArgs,    0,   {},                                nullptr},
    {false, "UndoMode+",                      kInt,    0,   864,                kOrd,       0,   kWordParams,                       nullptr},
    {false, "UnHook",                         kBool,   0,   866,                kOrd,       0,   kProcParams,                       nullptr},
    {false, "UnHookDisplay",                  kNone,   0,   867,                kOrd,       0,   {},                                nullptr},
    {false, "Unknown",                        kNone,   0,   868,                kOrd,       0,   {},                                nullptr},
    {false, "UnloadAllBuffers",               kNone,   0,   869,                kOrd,       0,   {},                                nullptr},
    {false, "UnloadBuffer",                   kBool,   0,   870,                kOrd,       1,   kLongParams,                       nullptr},
    {false, "UnLockCurrentFile",              kBool,   0,   871,                kOrd,       0,   {},                                nullptr},
    {true,  "UnlockMacroId",                  kBool,   0,   1395,               kOrd,       0,   kWordParams,                       nullptr},
    {false, "UnMarkBlock",                    kBool,   0,   70,                 kOrd,       0,   {},                                nullptr},
    {false, "Up",                             kBool,   0,   3,                  kRep,       0,   {},                                nullptr},
    {true,  "UpCase",                         kString, 255, 1396,               kOrd,       0,   kStrValParams,                     nullptr},
    {false, "UpdateBufferDaTmAttr",           kNone,   0,   872,                kOrd,       1,   kLongParams,                       nullptr},
    {false, "UpdateBufferDaTmSize",           kNone,   0,   873,                kOrd,       1,   kLongParams,                       nullptr},
    {false, "UpdateDisplay",                  kNone,   0,   874,                kOrd,       1,   kIntParams,                        nullptr},
    {false, "UpdateDisplayFlags",             kInt,    0,   875,                kOrd,       1,   kIntParams,                        nullptr},
    {true,  "UpdateDisplayNoBlock",           kNone,   0,   1397,               kOrd,       0,   {},                                nullptr},
    {false, "Upper",                          kBool,   0,   876,                kNoArgs,    0,   {},                                nullptr},
    {false, "Upper+",                         kString, 255, 877,                kOrd,       0,   kStrValParams,                     nullptr},
    {true,  "UserHiliteFoundText",            kNone,   0,   1398,               kOrd,       0,   {},                                nullptr},
    {false, "Val",                            kInt,    0,   778,                kOrd,       1,   kValParams,                        nullptr},
    {true,  "VerifyHelp",                     kBool,   0,   1399,               kOrd,       0,   kHelpDefParams,                    nullptr},
    {false, "Version",                        kInt,    0,   879,                kOrd,       0,   {},                                nullptr},
    {false, "VersionStr",                     kString, 80,  880,                kOrd,       0,   {},                                nullptr},
    {false, "VGotoXY",                        kNone,   0,   881,                kOrd,       0,   kWordWordParams,                   nullptr},
    {false, "VGotoXYAbs",                     kNone,   0,   882,                kOrd,       0,   kWordWordParams,                   nullptr},
    {false, "VHomeCursor",                    kNone,   0,   883,                kOrd,       0,   {},                                nullptr},
    {false, "ViewFinds",                      kBool,   0,   884,                kOrd,       1,   kWordParams,                       nullptr},
    {false, "VirtualToRealScreen",            kNone,   0,   885,                kOrd,       0,   kIntRefIntRefParams,               nullptr},
    {false, "VWhereX",                        kInt,    0,   886,                kOrd,       0,   {},                                nullptr},
    {false, "VWhereXAbs",                     kInt,    0,   887,                kOrd,       0,   {},                                nullptr},
    {false, "VWhereY",                        kInt,    0,   888,                kOrd,       0,   {},                                nullptr},
    {false, "VWhereYAbs",                     kInt,    0,   889,                kOrd,       0,   {},                                nullptr},
    {false, "VWindow",                        kBool,   0,   97,                 kOrd,       0,   {},                                nullptr},
    {false, "WaitForKeyPressed",              kBool,   0,   890,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "WaitForMouseEvent",              kBool,   0,   891,                kOrd,       0,   kLongParams,                       nullptr},
    {false, "Warn",                           kNone,   0,   892,                kList,      0,   {},                                nullptr},
    {false, "WheelDown",                      kBool,   0,   893,                kOrd,       0,   {},                                nullptr},
    {false, "WheelUp",                        kBool,   0,   894,                kOrd,       0,   {},                                nullptr},
    {false, "WhereX",                         kInt,    0,   896,                kOrd,       0,   {},                                nullptr},
    {false, "WhereXAbs",                      kInt,    0,   897,                kOrd,       0,   {},                                nullptr},
    {false, "WhereY",                         kInt,    0,   898,                kOrd,       0,   {},                                nullptr},
    {false, "WhereYAbs",                      kInt,    0,   899,                kOrd,       0,   {},                                nullptr},
    {false, "WhichOS",                        kInt,    0,   900,                kOrd,       0,   {},                                nullptr},
    {false, "Window",                         kBool,   0,   901,                kOrd,       0,   kFourWordParams,                   nullptr},
    {false, "WindowFooter",                   kNone,   0,   902,                kOrd,       0,   kTextParams,                       nullptr},
    {false, "WindowId",                       kInt,    0,   903,                kOrd,       0,   {},                                nullptr},
    {false, "WordLeft",                       kBool,   0,   5,                  kRep,       0,   {},                                nullptr},
    {false, "WordRight",                      kBool,   0,   6,                  kRep,       0,   {},                                nullptr},
    {true,  "WorkLine",                       kInt,    0,   1400,               kOrd,       0,   {},                                nullptr},
    {false, "WrapLine",                       kBool,   0,   904,                kOrd,       0,   {},                                nullptr},
    {false, "WrapPara",                       kBool,   0,   58,                 kOrd,       0,   {},                                nullptr},
    {false, "Write",                          kNone,   0,   cmd::kWrite,        kList,      0,   {},                                nullptr},
    {true,  "WriteFile",                      kBool,   0,   1401,               kOrd,       1,   kStringIntParams,                  nullptr},
    {false, "WriteLine",                      kNone,   0,   cmd::kWriteLine,    kList,      0,   {},                                nullptr},
    {false, "WriteProfileInt",                kBool,   0,   905,                kOrd,       0,   kStringStringLongParams,           nullptr},
    {false, "WriteProfileStr",                kBool,   0,   906,                kOrd,       0,   kThreeStringParams,                nullptr},
    {true,  "XlatHelp",                       kBool,   0,   1402,               kOrd,       0,   kHelpDefStringParams,              nullptr},
    {false, "YesNo",                          kInt,    0,   907,                kOrd,       1,   kTextWordParams,                   nullptr},
    {false, "ZoomWindow",                     kBool,   0,   99,                 kOrd,       0,   {},                                nullptr},
}};

// Collects in one pass what the checks below need to know about the kinds. All members start at
// zero, apart from variantsFollow, which starts true and is only ever cleared, so a single pair
// out of place decides it.
struct KindCounts {
    // Includes repeatable rows and the variant rows, since both are Ordinary by Kind(). An added
    // pair of rows therefore raises this by one as well as noArguments.
    std::size_t ordinary = 0;
    // Equals the number of pairs when variantsFollow holds, because each of these rows then has
    // its own partner directly behind it.
    std::size_t noArguments = 0;
    // Counted apart from the ordinary rows so that a text command given kOrd by mistake shows up
    // twice, once as a missing row here and once as an extra one there.
    std::size_t formattedList = 0;
    // One counter for each kind, not a sum, so that two Query rows and no Set row could not pass
    // as the right total. Index 0 is Query and index 7 is ToggleInt.
    std::array<std::size_t, 8> variableAccess{};  // kinds Query .. ToggleInt
    // Kept here and not in a separate function because the loop already stands at the row and can
    // look at the next one.
    bool variantsFollow = true;  // every kNoArgs row is followed by its variant row
};

// The row used for a call with arguments: the same name with "+" appended,
// except for isAutoLoaded.
constexpr bool IsVariantOf(const CommandEntry& variant, const CommandEntry& row) {
    // A variant is called in the ordinary way, so a following kNoArgs row or text command is
    // refused before the names are compared. The bit for repeating does not matter here, since
    // Kind() leaves it out.
    if (variant.Kind() != CallKind::Ordinary) return false;
    // The name rule cannot produce this pair: "isAutoLoaded2" is one character longer and begins
    // with the right name, but ends in "2". The test returns at once, so a row named
    // "isAutoLoaded+" would be refused as the partner.
    if (row.name == "isAutoLoaded") return variant.name == "isAutoLoaded2";
    // The length test makes the match exact. For Copy with 4 characters the variant must have 5,
    // begin with Copy and end in "+", so Copy+ passes and CopyAppend does not, although it begins
    // with Copy too. The length is also at least 1 by then, so back() has a character to read.
    // Letter case must agree, unlike in the sort order.
    return variant.name.size() == row.name.size() + 1 && variant.name.starts_with(row.name) &&
           variant.name.back() == '+';
}

// Walks kCommands by index and not by reference, because the check on pairs needs the neighbour of
// a row. It runs while compiling, where an index outside an array is an error, so a kind that does
// not fit the counters cannot go unnoticed.
constexpr KindCounts CountKinds() {
    KindCounts counts;
    // Every row is visited, also the variant rows behind a kNoArgs row; they are counted as
    // Ordinary when their turn comes. The four counters together therefore always add up to the
    // number of rows.
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        // Kind() removes the repeatable bit. Comparing the stored byte instead would send rows
        // such as Left to the default branch.
        const CallKind kind = kCommands[i].Kind();
        // Three kinds have a case of their own and the rest fall into the default branch, which
        // handles the eight variable kinds by arithmetic. A new kind in CallKind needs its own
        // case, or it is taken for one of those eight.
        switch (kind) {
            case CallKind::Ordinary: ++counts.ordinary; break;
            case CallKind::NoArguments:
                ++counts.noArguments;
                // The test for the last row comes first and keeps the second part from reading
                // past the end. A kNoArgs row in last place has no partner and clears the flag in
                // the same way as a wrong neighbour does. Only the current and the next row are
                // compared, so the partner must follow at once.
                if (i + 1 == kCommands.size() || !IsVariantOf(kCommands[i + 1], kCommands[i]))
                    counts.variantsFollow = false;
                // The variant is not skipped here: the loop goes on to it and counts it as an
                // ordinary row.
                break;
            case CallKind::FormattedList: ++counts.formattedList; break;
            default:
                // Gives each variable kind its own slot by its distance from Query: Query goes to
                // 0 and ToggleInt to 7. Both values are converted to an unsigned size first, so a
                // kind that lies before Query would wrap to a huge index and end the compilation
                // instead of counting in the wrong slot.
                ++counts.variableAccess[static_cast<std::size_t>(kind) -
                                        static_cast<std::size_t>(CallKind::Query)];
                break;
        }
    }
    // Returned as one value, so that the checks below can name the part that is wrong. A failed
    // count and a broken pair give different messages.
    return counts;
}

// Computed once and kept, so that the five checks after it share one walk over the table. Being
// constexpr it must be evaluated by the compiler, which is what turns an impossible index in
// CountKinds into a build error.
constexpr KindCounts kKindCounts = CountKinds();
// With 64 bare rows, 5 text commands and 8 variable kinds this makes 720 + 64 + 5 + 8 = 797 rows.
// Of the 720, 64 are the variant rows of the pairs, which leaves 656 commands that have a single
// ordinary row.
static_assert(kKindCounts.ordinary == 720);
// Fails when a pair is added or removed and the number is not updated. The same change also moves
// the ordinary count, since the partner is counted there.
static_assert(kKindCounts.noArguments == 64);
// The five are Format, Message, Warn, Write and WriteLine. Format belongs to them by kind although
// it differs in having a string result and opcode 0.
static_assert(kKindCounts.formattedList == 5);
// Compares the whole array, so each of the eight kinds must appear exactly once. A second row of
// one kind is refused even if another kind is missing and the total stays 8.
static_assert(kKindCounts.variableAccess == std::array<std::size_t, 8>{1, 1, 1, 1, 1, 1, 1, 1});
// Code that steps from a kNoArgs row to the next one for a call with arguments relies on this, as
// does IsVariantRow in the other direction. Without it, such a step could reach an unrelated
// command.
static_assert(kKindCounts.variantsFollow);
// Strict order also means that no two rows have the same name when letter case is ignored, so a
// lookup cannot have two answers. It catches a row inserted at the wrong place, which the count of
// kinds would not.
static_assert(detail::IsStrictlySortedByName(kCommands));

// ---------------------------------------------------------------------------
// Opcodes

// Opcode 0 marks a row that emits no code of its own although it is not
// kNoCode: the rows with a note, which are refused, and Format.
constexpr bool EmitsNothing(const CommandEntry& row) {
    // Both values have to be tested, because they stand for different situations: kNoCode for
    // names whose code is made elsewhere or not needed, 0 for refused commands and for Format.
    // Several rows share each of them, so without this test the uniqueness check would report the
    // second such row as a duplicate.
    return row.opcode == cmd::kNoCode || row.opcode == 0;
}

// Zero is excluded by the lower bound, since it is a mark and not a command code. The parameter is
// signed, so a negative value is refused here as well and cannot be mistaken for a byte.
constexpr bool IsOneByte(std::int16_t opcode) { return opcode >= 1 && opcode <= cmd::kLastOneByte; }

// Covers public and hidden commands alike; the split between them is a matter of numbering and is
// not tested. Some codes in this range break the order of the table on purpose, such as 260 for
// GetDrive, 351 for Hook and 1058 for Ask, which is why uniqueness is checked by value and not by
// comparing neighbours.
constexpr bool IsTwoByte(std::int16_t opcode) {
    return opcode >= cmd::kFirstTwoByte && opcode <= cmd::kLastTwoByte;
}

// The formatting steps are codes without rows in this table, so a command that took one of their
// numbers would not show up as a duplicate of another row. This test supplies the missing
// comparison.
constexpr bool IsFormatStep(std::int16_t opcode) {
    // A linear search is enough, as it runs for each coded row during compilation only.
    for (std::int16_t step : cmd::kFormatSteps) {
        // The first match settles it. The steps come from cmd::kFormatSteps itself, so a step
        // added there is protected here without a change in this function.
        if (opcode == step) return true;
    }
    // Reached when the code equals none of the steps, also if the list of steps were empty.
    return false;
}

// Every code lies in one of the two command ranges, avoids the formatting
// steps, and belongs to one row only.
constexpr bool OpcodesValidAndUnique() {
    // One flag for each number up to the highest two-byte code; the extra element makes
    // kLastTwoByte itself a valid index. The braces clear all flags, so each code counts as free
    // at the start.
    std::array<bool, cmd::kLastTwoByte + 1> used{};
    // The order of the tests inside is needed: rows without a code leave first, then the range is
    // checked, and only then is the code used as an index.
    for (const CommandEntry& row : kCommands) {
        // Skipping is not approval. Whether such a row may go without a code is decided
        // separately, by NoCodeRowsAreKnown.
        if (EmitsNothing(row)) continue;
        // Refuses what lies in neither range. It also protects the indexing below, because a code
        // that passes is between 1 and kLastTwoByte.
        if (!IsOneByte(row.opcode) && !IsTwoByte(row.opcode)) return false;
        // Comes after the range test since a number in a valid range may still be taken by a step.
        // The failure is the same as for a duplicate: two meanings for one code.
        if (IsFormatStep(row.opcode)) return false;
        // The conversion from the signed code is harmless here because negative values have been
        // turned away. Done earlier, it would make a very large index out of a negative code.
        const auto slot = static_cast<std::size_t>(row.opcode);
        // The second row with a code finds the flag already set. If SubStr had 773 instead of 774,
        // it would collide with ReplaceFile, whose row comes earlier in the table, and the check
        // would fail on reaching SubStr.
        if (used[slot]) return false;
        // Set after the test, or each row would collide with itself.
        used[slot] = true;
    }
    // Reached only when every row has passed. Unused numbers inside the ranges are no error, so
    // gaps may remain when commands are removed or numbers are kept for others.
    return true;
}
// Run-time code can therefore take a code as naming one row and needs no search for ambiguous
// ones.
static_assert(OpcodesValidAndUnique());

// kNoCode belongs to Addr (whose argument's address is the result) and to
// Set, Query and Toggle, which the editor-variable compiler encodes itself;
// opcode 0 to the six rows with a note and to Format.
constexpr bool NoCodeRowsAreKnown() {
    // A row is compared with the short list of permitted exceptions. This keeps a command whose
    // number was forgotten from slipping through the uniqueness check, which passes over rows
    // without a code.
    for (const CommandEntry& row : kCommands) {
        // Taken from the row once, as the condition below compares it with three kinds.
        const CallKind kind = row.Kind();
        // Addr is excused by name, because its kind is Ordinary and could not single it out; the
        // other three are excused by kind. The hidden rows QueryInt, QueryStr, SetInt, SetStr and
        // ToggleInt have kinds of their own and are not excused, so they must carry real codes.
        if (row.opcode == cmd::kNoCode && row.name != "Addr" && kind != CallKind::Set &&
            kind != CallKind::Query && kind != CallKind::Toggle)
            return false;
        // For opcode 0 the note is the excuse, with Format as the single exception by name. A row
        // that has 0 because its number was left unfilled has neither, and fails here.
        if (row.opcode == 0 && row.note == nullptr && row.name != "Format") return false;
    }
    // Rows with a real code pass both tests untouched, so reaching this point says something about
    // the rows without one only.
    return true;
}
// Together with OpcodesValidAndUnique this covers every row: it either has a code of its own or is
// one of the known exceptions.
static_assert(NoCodeRowsAreKnown());

// The six unsupported commands: opcode 0, no parameters.
constexpr std::size_t CountNoteRows() {
    // A counter and not a yes or no, so that the caller can compare it with the expected number.
    // It holds only rows that were well formed.
    std::size_t count = 0;
    // The rows with a note are spread through the table by name, from BuildPickBuffer to SetDTA,
    // so all rows have to be visited.
    for (const CommandEntry& row : kCommands) {
        // The note is what defines an unsupported command here. It is compared with nullptr, so a
        // row with an empty text would still count as having one.
        if (row.note == nullptr) continue;
        // One wrong row makes the result 0, which cannot equal the expected 6. Returning the count
        // so far would not do, because it might be right by chance. The list has to be empty so
        // that no argument is described for a command that is refused.
        if (row.opcode != cmd::kUnsupported || !row.params.empty()) return 0;
        // Reached only for a row that has a note, the unsupported opcode and no parameters.
        ++count;
    }
    // Gives 6 for the present table: BuildPickBuffer, DecodeDTA, DecodePickBuffer, FindFirst,
    // FindNext and SetDTA.
    return count;
}
// Removing the note from one of the six fails here with 5, and in NoCodeRowsAreKnown as well,
// since the row then has opcode 0 without an excuse.
static_assert(CountNoteRows() == 6);

// A one-byte command takes no parameter list, so that a key assignment or a
// command map can bind it bare; every repeatable command has one byte, so
// its repeat loop stays short.
constexpr bool OneByteRowsAreBare() {
    // The argument forms do not get in the way of this rule, because they are separate rows. Copy
    // has code 75 and no list, and Copy+ has code 304 and takes a number, so the bare command can
    // be bound while the other form still exists.
    for (const CommandEntry& row : kCommands) {
        // A one-byte row with even an optional parameter is refused, as the test looks at the list
        // and not at the number of required arguments. Such a command needs a two-byte code, like
        // Sort with its optional value, or a pair of rows.
        if (IsOneByte(row.opcode) && !row.params.empty()) return false;
        // States the full condition for repeatable rows. The part on the parameters follows
        // already from the test before it for one-byte codes, but written out it keeps the rule
        // complete in one place. A repeatable row moved to a code from 256 up fails here.
        if (row.IsRepeatable() && (!IsOneByte(row.opcode) || !row.params.empty())) return false;
    }
    // The reverse is not demanded: a one-byte command need not be repeatable, such as Exit with
    // 103, and a command without parameters may have a two-byte code.
    return true;
}
// Moving a command to a one-byte code, or adding a parameter to one that has such a code, has to
// satisfy this before the table compiles.
static_assert(OneByteRowsAreBare());

// A row of kind NoArguments is the call without arguments: it has no
// parameter list (a call with arguments takes the next row's).
constexpr bool ArgumentlessRowsHaveNoParameters() {
    // The pairing itself is checked in CountKinds. This loop looks at the other half of the rule,
    // the contents of the first row.
    for (const CommandEntry& row : kCommands) {
        // A list here would describe arguments that belong to the partner. Since the optional
        // count may not exceed the size of the list, an empty list also forces that count to 0, so
        // such a row describes exactly one form of call.
        if (row.Kind() == CallKind::NoArguments && !row.params.empty()) return false;
    }
    // The partners are not tested for having parameters, because their number of required
    // arguments is a matter of their own rows.
    return true;
}
// Adding an optional parameter to a bare row fails here; it belongs in the "+" row, as in
// AddLine+, where one argument is required and the second is optional.
static_assert(ArgumentlessRowsHaveNoParameters());

// ---------------------------------------------------------------------------
// Results and parameters

constexpr bool IsResultLength(std::uint8_t length) {
    // A closed list and not a range, so a mistyped length such as 225 is refused. The value 255 is
    // the largest that fits the byte. The shorter ones belong to few commands: 80 to GetWord,
    // MenuStr, GetWindowTitle and VersionStr, 32 to ChrSet, CurrExt and Str, 23 to GetDateStr, 15
    // to the size strings and 12 to the date and time strings. A new length has to be added here
    // first.
    return length == 255 || length == 80 || length == 32 || length == 23 || length == 15 ||
           length == 12;
}

// String results have one of the editor's buffer lengths, other results
// none; the optional parameters are a tail of the list.
constexpr bool ResultsAndOptionalCountsValid() {
    // Two unrelated columns are checked in one pass, because each needs nothing but the row
    // itself. A failure does not tell which of the two was wrong.
    for (const CommandEntry& row : kCommands) {
        // Tests in both directions. GetDateStr is a string with 23 and passes; a string row with 0
        // fails, as 0 is not in the list; an integer row with 255 fails, as other types must have
        // 0. That catches a result type changed without its length.
        const bool lengthOk = row.resultType == vt::kString ? IsResultLength(row.resultLength)
                                                            : row.resultLength == 0;
        // Equality is allowed and means that the command can be called without arguments: Random
        // has 2 parameters and a count of 2. A count of 1 on an empty list is refused. The check
        // sees only the number, so which parameters are optional follows from their place at the
        // end.
        if (!lengthOk || row.optionalCount > row.params.size()) return false;
    }
    // Reached when each row has a proper length and a count within its list.
    return true;
}
// Code that subtracts the optional count from the number of parameters, to get the least number of
// arguments, can rely on a result that is not negative: for StartPgm it is 4 - 3 = 1.
static_assert(ResultsAndOptionalCountsValid());

// Counts uses and not arrays: a list shared by several rows counts once for each row.
// kFourIntRefParams has four long parameters and four rows, so it adds 16. Changing one shared
// array can thus move a count by much more than the number of edited parameters.
constexpr std::size_t CountMode(ParamMode mode) {
    // Starts at zero for each mode, so each of the checks below makes its own walk through the
    // whole table.
    std::size_t count = 0;
    // Hidden rows and variant rows are included. Rows with an empty list add nothing, so they need
    // no test.
    for (const CommandEntry& row : kCommands) {
        // The mode is compared as a whole value. A word with the kMayBeEmpty bit is therefore not
        // a plain word, and the temporaries of 32 and 255 are two different modes. The comparison
        // binds before the conditional, so 1 or 0 is added.
        for (const ParamPair& param : row.params) count += param.mode == mode ? 1 : 0;
    }
    // The type of a parameter plays no part in this number: an integer variable and a line number
    // are both one long.
    return count;
}

// The push modes over all parameter lists. The editor's own table has
// 3: 257, 4: 131, 0x40FF: 119, 5: 76, 7: 63, 8: 49, 12: 23, 2: 11, 16: 9,
// 0x4020: 9, 11: 8, 1: 7, 0x8003: 4 (766 parameters). This table matches
// that for every mode but three: it passes 33 more strings through a
// 255-byte temporary and has 29 fewer word and 8 fewer long numbers (its
// commands take strings where the editor takes numbers), and one parameter
// fewer stays in the accumulator.
static_assert(CountMode(pm::kWord) == 228);
// Made up of 82 long numbers, 40 integer variables and the one register parameter of Intr.
// Changing kIntRefArg to another mode would lower this count by 40 at once.
static_assert(CountMode(pm::kLong) == 123);
// 35 of these come from the rows that take kStringParams, one each, 22 from kStringIntParams and
// 15 from the five rows with kThreeStringParams.
static_assert(CountMode(pm::TempResult(255)) == 152);
// 30 belong to the rows with the single-string list kStrValParams. The others come from lists with
// further parameters, such as StrReplace with three operands.
static_assert(CountMode(pm::kStrVal) == 76);
// Only kIntArg has this mode, so the number is also the number of option values in the table: 22
// with kStringIntParams, 15 with kIntParams and 26 in other lists.
static_assert(CountMode(pm::kInteger) == 63);
// Three pairs share this mode: 24 texts, 21 characters and 4 numbers. A swap between two of them
// keeps the count, so the check guards the way of passing and not the type.
static_assert(CountMode(pm::kOrdinary) == 49);
// GetNextProfileItem contributes three of them, more than the other rows, and
// GetNextProfileSectionName, GetStrAttrXY and GetSynMultiLnDlmt two each; the remaining 14 stand
// alone in their lists.
static_assert(CountMode(pm::kStrRef) == 23);
// Six characters for the screen through kCharByteArg and five numbers through kByteArg.
static_assert(CountMode(pm::kByte) == 11);
// One for each of the nine commands that let the user edit a variable. String variables filled by
// the command are counted under kStrRef instead.
static_assert(CountMode(pm::kVarString) == 9);
// Equals the count of the mode before it by coincidence; the nine here are names, number texts and
// delimiters in other commands.
static_assert(CountMode(pm::TempResult(32)) == 9);
// Seven commands, of which GetStrAttr has two buffers.
static_assert(CountMode(pm::kStrPtr) == 8);
// One each for Addr, Ofs, Ptr, Seg, SetInt and SetStr. The accumulator holds one value, so no
// command can have two of these, and the count is also a number of commands.
static_assert(CountMode(pm::kAccumulator) == 6);
// All four come from the single row of HookDisplay. Dropping the bit from kOptProcArg would make
// this 0 and raise the plain words from 228 to 232.
static_assert(CountMode(pm::kWord | pm::kMayBeEmpty) == 4);
// Adds up the thirteen modes: 228 + 123 + 152 + 76 + 63 + 49 + 23 + 11 + 9 + 9 + 8 + 6 + 4 = 761.
// Moving a parameter from one of these modes to another changes two of the single counts and
// leaves this sum as it is; adding or removing one changes a single count and the sum.
static_assert(CountMode(pm::kWord) + CountMode(pm::kLong) + CountMode(pm::TempResult(255)) +
                  CountMode(pm::kStrVal) + CountMode(pm::kInteger) + CountMode(pm::kOrdinary) +
                  CountMode(pm::kStrRef) + CountMode(pm::kByte) + CountMode(pm::kVarString) +
                  CountMode(pm::TempResult(32)) + CountMode(pm::kStrPtr) +
                  CountMode(pm::kAccumulator) + CountMode(pm::kWord | pm::kMayBeEmpty) ==
              761);

// Computed by the compiler from the rows, so no table has to be filled at start-up and none can be
// out of date: renaming or inserting a row changes the slots with the next build. The number of
// slots is fixed by kCommandNameSlots and has to suffice for the names.
constexpr NameSlots<kCommandNameSlots> kNameSlots = detail::BuildNameSlots<kCommandNameSlots>(kCommands);
// Tries the lookup on the finished slots while compiling. A name that could not be placed or
// reached would otherwise appear only when somebody used that command.
static_assert(detail::EveryRowIsFoundByName(kCommands, kNameSlots));
// Derived from the same rows as the slots, so a name of a new length is taken into account without
// an entry made by hand.
constexpr LengthMasks kLengthMasks = detail::BuildLengthMasks(kCommands);

}  // namespace

// Gives a view of the constant table, not a copy. It stays valid for the whole run, and so does a
// reference to one of its rows. Callers that step from a kNoArgs row to its partner have to do so
// within this view, since a copied row has no neighbours.
std::span<const CommandEntry> CommandTable() { return kCommands; }

// The caller supplies the hash with the name, so it can compute it once and use it for several
// lookups. It must be the same function of the name that was used for building the slots; with
// another hash the search would start from the wrong slot. The row comes back as a pointer into
// the table, which lets IsVariantRow and a step to the next row work on it.
const CommandEntry* FindCommandRow(std::string_view name, std::uint32_t hash) {
    return detail::FindInNameSlots(kCommands, kNameSlots, name, hash);
}

// Returns a reference to the one constant object, so it may be kept for as long as the program
// runs. The masks describe the names of this table alone.
const LengthMasks& CommandLengthMasks() { return kLengthMasks; }

// Decides by position, not by name, so it covers isAutoLoaded2 without a special case and never
// has to look for a "+". It relies on the compile-time proof that the row after each kNoArgs row
// is its variant. The argument must be a row of the table itself, because its address is used.
bool IsVariantRow(const CommandEntry& row) {
    // Points to the first row and serves as both ends of the test: alone as the lower bound, and
    // with the size added as the upper one.
    const CommandEntry* first = kCommands.data();
    // The lower bound is strict because the first row has no predecessor, so the step back by one
    // stays inside the table. Both bounds are tested before that step. AddLine+ follows AddLine, a
    // kNoArgs row, and gives true; Addr follows AddLine+, an ordinary row, and gives false.
    return &row > first && &row < first + kCommands.size() && (&row)[-1].Kind() == CallKind::NoArguments;
}

}  // namespace quip::tables
