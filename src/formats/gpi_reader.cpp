#include "formats/gpi_reader.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>

#include "formats/binary_file.h"
#include "util/cp1252.h"
#include "util/number_text.h"
#include "util/utf8_text.h"

namespace formats {
namespace {

using geodoc::ElementName;

constexpr std::string_view SignaturePrefix = "GRMREC";
constexpr std::uint64_t SignatureOffset = 8;
// With the header's main-length word.
constexpr std::uint64_t LateSignatureOffset = 12;
constexpr std::uint64_t SignatureBytes = 8;
constexpr std::uint64_t CreationTimeBytes = 4;

// Record types the reader reads (besides the file header, type 0, which
// starts the file); all others are stepped over.
constexpr std::uint16_t PoiHeaderType = 1;
constexpr std::uint16_t PoiType = 2;
constexpr std::uint16_t AreaType = 8;
constexpr std::uint16_t GroupType = 9;
constexpr std::uint16_t CommentType = 10;
constexpr std::uint16_t DescriptionType = 14;
constexpr std::uint16_t EndType = 0xFFFF;
// Types of records as the reader expects them; beyond, bytes that are no
// record (see LooksLikeRecord).
constexpr std::uint16_t HighestType = 0xFF;

// Records with this flag have a main length after their length, and nested
// records after their own fields.
constexpr std::uint16_t MainLengthFlag = 0x0008;
constexpr std::uint64_t RecordHeaderBytes = 8;  // type, flags, length
constexpr int MaxDepth = 32;

// The "POI" header: "POI", three zero bytes and a 2-character version
// before the code page.
constexpr std::string_view PoiHeaderText = "POI";
constexpr std::uint64_t PoiHeaderCodePageOffset = 8;

constexpr std::uint16_t Utf8CodePage = 65001;
constexpr std::uint16_t DefaultCodePage = 1252;

// A position beyond every file: the top level has no enclosing record.
constexpr std::uint64_t Unbounded = std::numeric_limits<std::uint64_t>::max();

enum class Fault { None, EndedEarly, Damaged };

void Warn(geodoc::DocumentBuilder& mod, Fault fault)
{
    if (fault == Fault::EndedEarly)
        mod.AddWarning(geodoc::WarningEndedEarly);
    else if (fault == Fault::Damaged)
        mod.AddWarning(geodoc::WarningDamaged);
}

// Reads the fields of one part of a record, from `pos` up to `end`: a field
// that runs past `end` is damage, one that runs past the end of the file
// (within `end`) means the file ended early. After the first fault every
// read fails.
class Cursor {
public:
    Cursor(BinaryFile& file, std::uint64_t pos, std::uint64_t end) : file_(file), pos_(pos), end_(end) {}

    std::uint64_t Position() const { return pos_; }
    std::uint64_t End() const { return end_; }
    Fault GetFault() const { return fault_; }

    // Makes sure that `count` bytes from the position are there; false (and
    // the fault) when they are not.
    bool Has(std::uint64_t count)
    {
        if (fault_ != Fault::None)
            return false;
        if (count > end_ - std::min(pos_, end_)) {
            fault_ = Fault::Damaged;
            return false;
        }
        if (count > file_.Size() - std::min(pos_, file_.Size())) {
            fault_ = Fault::EndedEarly;
            return false;
        }
        return true;
    }
    bool Skip(std::uint64_t count)
    {
        if (!Has(count))
            return false;
        pos_ += count;
        return true;
    }
    // A cursor over the next `count` bytes, which this one steps over; none
    // (damage) when they run past its end. The file may end within them.
    std::optional<Cursor> Part(std::uint64_t count)
    {
        if (fault_ != Fault::None)
            return std::nullopt;
        if (count > end_ - std::min(pos_, end_)) {
            fault_ = Fault::Damaged;
            return std::nullopt;
        }
        Cursor part(file_, pos_, pos_ + count);
        pos_ += count;
        return part;
    }
    void Fail(Fault fault)
    {
        if (fault_ == Fault::None)
            fault_ = fault;
    }
    std::optional<std::uint16_t> U16() { return Read(&BinaryFile::U16, 2); }
    std::optional<std::uint32_t> U32() { return Read(&BinaryFile::U32, 4); }
    std::optional<std::int32_t> I32() { return Read(&BinaryFile::I32, 4); }
    std::optional<std::string> Bytes(std::uint64_t count)
    {
        if (!Has(count))
            return std::nullopt;
        file_.Seek(pos_);
        pos_ += count;
        return file_.Bytes(count);
    }

private:
    template <typename Value>
    std::optional<Value> Read(std::optional<Value> (BinaryFile::*read)(), std::uint64_t count)
    {
        if (!Has(count))
            return std::nullopt;
        file_.Seek(pos_);
        pos_ += count;
        return (file_.*read)();
    }

    BinaryFile& file_;
    std::uint64_t pos_;
    std::uint64_t end_;
    Fault fault_ = Fault::None;
};

bool SameLanguage(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

bool IsKnownCodePage(std::uint16_t codePage)
{
    switch (codePage) {
        case 874:
        case 932:
        case 936:
        case 949:
        case 950:
        case Utf8CodePage:
            return true;
        default:
            return codePage >= 1250 && codePage <= 1258;
    }
}

// One record's header as read at `start`.
struct Record {
    std::uint16_t type = 0;
    std::uint16_t flags = 0;
    std::uint64_t mainStart = 0;  // the record's own fields
    std::uint64_t mainEnd = 0;    // end of its own fields, start of its nested records
    std::uint64_t end = 0;        // end of the record; may lie beyond the end of the file
};

// What reading a record's header gave.
enum class HeaderRead {
    Ok,
    Malformed,  // damage within the record: step over it by its length
    Broken,     // the header is cut or runs past `limit`: nothing more at this level
};

// Reads the header of the record at `start` within `limit` (the end of the
// enclosing record). `fault` tells what a failure means.
HeaderRead ReadRecordHeader(BinaryFile& file, std::uint64_t start, std::uint64_t limit, Record& record,
                            Fault& fault)
{
    Cursor cursor(file, start, limit);
    const auto type = cursor.U16();
    const auto flags = cursor.U16();
    const auto length = cursor.U32();
    // The main-length word stands outside the length.
    const auto mainLength = flags && (*flags & MainLengthFlag) ? cursor.U32() : length;
    if (!length || !mainLength) {
        fault = cursor.GetFault();
        return HeaderRead::Broken;
    }
    record.type = *type;
    record.flags = *flags;
    record.mainStart = cursor.Position();
    record.end = record.mainStart + *length;
    if (record.end > limit) {
        fault = Fault::Damaged;
        return HeaderRead::Broken;
    }
    record.mainEnd = record.mainStart + *mainLength;
    if (record.mainEnd > record.end) {
        fault = Fault::Damaged;
        return HeaderRead::Malformed;
    }
    return HeaderRead::Ok;
}

// Whether the bytes at `start` look like a record: its type is 0xFF or lower
// or 0xFFFF, its flags are 0 or 0x0008, and its main length is within its
// length. A header that the file cuts short looks like one, as far as it goes.
bool LooksLikeRecord(BinaryFile& file, std::uint64_t start, std::uint64_t limit)
{
    Cursor cursor(file, start, limit);
    const auto type = cursor.U16();
    const auto flags = cursor.U16();
    const auto length = cursor.U32();
    if (!length)
        return cursor.GetFault() == Fault::EndedEarly;
    if (*type > HighestType && *type != EndType)
        return false;
    if (*flags != 0 && *flags != MainLengthFlag)
        return false;
    if (*flags == MainLengthFlag) {
        const auto mainLength = cursor.U32();
        if (!mainLength)
            return cursor.GetFault() == Fault::EndedEarly;
        return *mainLength <= *length;
    }
    return true;
}

// Whether the bytes from `start` to `end` are records whose lengths chain
// from one to the next up to `end`, or up to the end of a file cut short.
bool ChainsAsRecords(BinaryFile& file, std::uint64_t start, std::uint64_t end)
{
    std::uint64_t pos = start;
    while (pos < end && pos < file.Size()) {
        if (!LooksLikeRecord(file, pos, end))
            return false;
        Record record;
        Fault fault = Fault::None;
        const HeaderRead read = ReadRecordHeader(file, pos, end, record, fault);
        if (read == HeaderRead::Broken)
            return fault == Fault::EndedEarly;
        pos = record.end;
    }
    return true;
}

// A string list as read: where the text of the chosen language stands.
class StringList {
public:
    // Reads the list at the cursor and chooses the entry of `language`, else
    // the English one, else the first. None (and the cursor's fault) when
    // the list or an entry runs past its end.
    static std::optional<StringList> Read(Cursor& cursor, std::string_view language)
    {
        const auto length = cursor.U32();
        if (!length)
            return std::nullopt;
        std::optional<Cursor> entries = cursor.Part(*length);
        if (!entries)
            return std::nullopt;
        StringList list;
        while (entries->Position() < entries->End()) {
            const auto code = entries->Bytes(2);
            const auto size = entries->U16();
            const std::uint64_t offset = entries->Position();
            if (!size || !entries->Skip(*size)) {
                cursor.Fail(entries->GetFault());
                return std::nullopt;
            }
            const Entry entry{offset, *size};
            if (!list.first_)
                list.first_ = entry;
            if (!list.english_ && SameLanguage(*code, "EN"))
                list.english_ = entry;
            if (!list.user_ && !language.empty() && SameLanguage(*code, language))
                list.user_ = entry;
        }
        return list;
    }

    // The chosen text as it stands in the file; empty for an empty list.
    std::string Text(BinaryFile& file) const
    {
        const std::optional<Entry>& chosen = user_ ? user_ : english_ ? english_ : first_;
        if (!chosen)
            return {};
        file.Seek(chosen->offset);
        return file.Bytes(chosen->size).value_or(std::string());
    }

private:
    struct Entry {
        std::uint64_t offset;
        std::uint16_t size;
    };
    std::optional<Entry> first_;
    std::optional<Entry> english_;
    std::optional<Entry> user_;
};

// A POI's description: the description, then CR LF and the comment; an
// empty one is left out.
std::string JoinedTexts(const std::string& description, const std::string& comment)
{
    if (!description.empty() && !comment.empty())
        return description + "\r\n" + comment;
    return description.empty() ? comment : description;
}

double Degrees(std::int32_t semicircles)
{
    return semicircles * 180.0 / 2147483648.0;
}

// The records of a file after its header record's own fields.
class GpiRecords {
public:
    GpiRecords(BinaryFile& file, geodoc::DocumentBuilder& mod, geodoc::Element waypoints,
               std::string_view language, std::uint16_t codePage)
        : file_(file), mod_(mod), waypoints_(waypoints), language_(language), codePage_(codePage)
    {
    }

    // The nested records of the file header `header`, then the records
    // that follow it to the end record or the end of the file.
    void Read(const Record& header)
    {
        ReadRecords(header.mainEnd, header.end, 1, false);
        if (header.end > file_.Size()) {
            Warn(mod_, Fault::EndedEarly);
            return;
        }
        ReadRecords(header.end, Unbounded, 0, true);
    }

private:
    // Calls `visit` for every record from `pos` to `limit` (Unbounded: to the
    // end of the file) and steps over it by its length; `visit` returns false
    // to stop. Faults become warnings: damage ends the level, except within
    // a record whose own length holds, which is stepped over; a record that
    // the file cuts short ends the level.
    template <typename Visit>
    void ForEachRecord(std::uint64_t pos, std::uint64_t limit, Visit&& visit)
    {
        while (pos < limit && !(limit == Unbounded && pos >= file_.Size())) {
            Record record;
            Fault fault = Fault::None;
            const HeaderRead read = ReadRecordHeader(file_, pos, limit, record, fault);
            if (read == HeaderRead::Broken) {
                Warn(mod_, fault);
                return;
            }
            if (read == HeaderRead::Malformed) {
                Warn(mod_, fault);
            } else if (!visit(record)) {
                return;
            }
            if (record.end > file_.Size()) {
                Warn(mod_, Fault::EndedEarly);
                return;
            }
            pos = record.end;
        }
    }

    // The records from `pos` to `limit`, `depth` levels deep; at the top
    // level an end record ends the read.
    void ReadRecords(std::uint64_t pos, std::uint64_t limit, int depth, bool top)
    {
        if (depth > MaxDepth) {
            Warn(mod_, Fault::Damaged);
            return;
        }
        ForEachRecord(pos, limit, [&](const Record& record) {
            switch (record.type) {
                case PoiType:
                    ReadPoi(record);
                    break;
                case AreaType:
                    ReadRecords(record.mainEnd, record.end, depth + 1, false);
                    break;
                case GroupType:
                    ReadGroup(record, depth);
                    break;
                case PoiHeaderType:
                    ReadPoiHeader(record);
                    break;
                case EndType:
                    return !top;
                default:
                    break;
            }
            return true;
        });
    }

    // A POI group: its name, the areas after it when they chain as records,
    // and its nested records.
    void ReadGroup(const Record& record, int depth)
    {
        Cursor own(file_, record.mainStart, record.mainEnd);
        if (StringList::Read(own, language_)) {
            if (ChainsAsRecords(file_, own.Position(), record.mainEnd))
                ReadRecords(own.Position(), record.mainEnd, depth + 1, false);
        } else {
            Warn(mod_, own.GetFault());
        }
        ReadRecords(record.mainEnd, record.end, depth + 1, false);
    }

    // The code page of the "POI" header, when it names one.
    void ReadPoiHeader(const Record& record)
    {
        Cursor own(file_, record.mainStart, record.mainEnd);
        if (own.Bytes(PoiHeaderText.size()) != PoiHeaderText)
            return;
        own.Skip(PoiHeaderCodePageOffset - PoiHeaderText.size());
        const auto codePage = own.U16();
        if (codePage && IsKnownCodePage(*codePage))
            codePage_ = *codePage;
    }

    std::string Decode(std::string_view bytes) const
    {
        return codePage_ == Utf8CodePage ? util::RepairUtf8(bytes) : util::Cp1252ToUtf8(bytes);
    }

    // The text of a string list at the cursor; none (and the cursor's
    // fault) when it does not fit.
    std::optional<std::string> ListText(Cursor& cursor)
    {
        const auto list = StringList::Read(cursor, language_);
        if (!list)
            return std::nullopt;
        return Decode(list->Text(file_));
    }

    // A description's text: a string list as it stands, or after one leading
    // byte (POI Loader); none for other forms.
    std::optional<std::string> DescriptionText(const Record& record)
    {
        for (const std::uint64_t lead : {0, 1}) {
            if (record.mainStart + lead > record.mainEnd)
                break;
            Cursor own(file_, record.mainStart + lead, record.mainEnd);
            if (auto text = ListText(own))
                return text;
        }
        return std::nullopt;
    }

    // A POI: a waypoint when its own fields hold its position and name.
    void ReadPoi(const Record& record)
    {
        Cursor own(file_, record.mainStart, record.mainEnd);
        const auto lat = own.I32();
        const auto lon = own.I32();
        own.Skip(3);
        const auto name = ListText(own);
        if (!name) {
            Warn(mod_, own.GetFault());
            return;
        }
        std::optional<std::string> comment;
        std::optional<std::string> description;
        ForEachRecord(record.mainEnd, record.end, [&](const Record& nested) {
            if (nested.type == CommentType) {
                Cursor text(file_, nested.mainStart, nested.mainEnd);
                if (auto read = ListText(text))
                    comment = std::move(read);  // the last one wins
                else
                    Warn(mod_, text.GetFault());
            } else if (nested.type == DescriptionType) {
                if (auto read = DescriptionText(nested))
                    description = std::move(read);
            }
            return true;
        });

        auto made = mod_.AddItemElement(waypoints_, ElementName::wpt, *name);
        made.item.Description = JoinedTexts(description.value_or(""), comment.value_or(""));
        util::GeneralText buffer;
        made.item.Coord.Lat = util::FormatGeneral(Degrees(*lat), buffer);
        made.item.Coord.Lon = util::FormatGeneral(Degrees(*lon), buffer);
        made.item.Coord.Alt = "0";
        made.item.AltGiven = 0;
    }

    BinaryFile& file_;
    geodoc::DocumentBuilder& mod_;
    geodoc::Element waypoints_;
    std::string_view language_;
    std::uint16_t codePage_;
};

// The file header record: the signature's place and the record's extent.
struct FileHeader {
    std::uint64_t signature = SignatureOffset;
    Record record;
};

enum class HeaderCheck { Ok, NoSignature, Invalid };

HeaderCheck ReadFileHeader(BinaryFile& file, geodoc::FileInfo& info, FileHeader& header)
{
    const auto type = file.U16();
    const auto flags = file.U16();
    const auto length = file.U32();
    const bool mainLength = flags && (*flags & MainLengthFlag);
    header.signature = mainLength ? LateSignatureOffset : SignatureOffset;
    std::string signature;
    if (file.Size() > header.signature) {
        file.Seek(header.signature);
        signature = *file.Bytes(std::min(SignatureBytes, file.Size() - header.signature));
    }
    info.InternalType = util::Cp1252ToUtf8(signature);
    if (!type || !length || signature.size() != SignatureBytes || !signature.starts_with(SignaturePrefix) ||
        (!signature.ends_with("00") && !signature.ends_with("01")))
        return HeaderCheck::NoSignature;

    Record& record = header.record;
    record.type = *type;
    record.flags = *flags;
    record.mainStart = header.signature;
    record.end = record.mainStart + *length;
    std::uint32_t main = *length;
    if (mainLength) {
        file.Seek(RecordHeaderBytes);
        main = *file.U32();  // the signature stands after it
    }
    record.mainEnd = record.mainStart + main;
    // Its own fields hold the signature, and its length holds them.
    if (main < SignatureBytes || main > *length)
        return HeaderCheck::Invalid;
    return HeaderCheck::Ok;
}

// The code page after the creation time in the file header's own fields,
// when the field is there and names one; else `otherwise`.
std::uint16_t FileHeaderCodePage(BinaryFile& file, const FileHeader& header, std::uint16_t otherwise)
{
    Cursor own(file, header.signature, header.record.mainEnd);
    own.Skip(SignatureBytes + CreationTimeBytes);
    const auto codePage = own.U16();
    return codePage && IsKnownCodePage(*codePage) ? *codePage : otherwise;
}

// Whether the records after the headers are obfuscated: the first record
// after the file header's own fields, or after the "POI" header that comes
// next, does not look like a record.
bool LooksEncrypted(BinaryFile& file, const FileHeader& header)
{
    std::uint64_t next = header.record.mainEnd;
    if (next < file.Size() && LooksLikeRecord(file, next, Unbounded)) {
        Record record;
        Fault fault = Fault::None;
        if (ReadRecordHeader(file, next, Unbounded, record, fault) != HeaderRead::Broken &&
            record.type == PoiHeaderType)
            next = record.end;
    }
    return next < file.Size() && !LooksLikeRecord(file, next, Unbounded);
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "DE" of "de", "de_DE.UTF-8", "de@euro"; empty unless the value starts
// with a code of two letters.
std::string TwoLetterCode(std::string_view value)
{
    if (value.size() < 2 || !IsLetter(value[0]) || !IsLetter(value[1]) ||
        (value.size() > 2 && IsLetter(value[2])))
        return {};
    std::string code(value.substr(0, 2));
    for (char& c : code)
        c = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    return code;
}

bool IsCLocale(std::string_view locale)
{
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

std::string_view Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string UserLanguageFrom(std::string_view language, std::string_view lcAll, std::string_view lcMessages,
                             std::string_view lang)
{
    const std::string_view locale = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    if (IsCLocale(locale))
        return {};
    while (!language.empty()) {
        const std::size_t colon = language.find(':');
        std::string code = TwoLetterCode(language.substr(0, colon));
        if (!code.empty())
            return code;
        language = colon == std::string_view::npos ? std::string_view() : language.substr(colon + 1);
    }
    return TwoLetterCode(locale);
}

std::string UserLanguage()
{
    return UserLanguageFrom(Environment("LANGUAGE"), Environment("LC_ALL"), Environment("LC_MESSAGES"),
                            Environment("LANG"));
}

geodoc::ReaderResult ReadGpiFile(const std::string& path, geodoc::ReadTarget& target)
{
    return ReadGpiFile(path, target, UserLanguage());
}

geodoc::ReaderResult ReadGpiFile(const std::string& path, geodoc::ReadTarget& target,
                                 std::string_view language)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return geodoc::ReaderResult::NotFound;
    geodoc::DocumentBuilder mod(target);
    mod.SetFileInfo(path);
    mod.FileInfo().FormatName = "Garmin Point of Interest";
    BinaryFile file(path);
    if (!file.IsOpen())
        return geodoc::ReaderResult::NothingLoaded;

    FileHeader header;
    switch (ReadFileHeader(file, mod.FileInfo(), header)) {
        case HeaderCheck::NoSignature:
            return geodoc::ReaderResult::UnknownFormat;
        case HeaderCheck::Invalid:
            return geodoc::ReaderResult::Corrupt;
        case HeaderCheck::Ok:
            break;
    }
    if (LooksEncrypted(file, header))
        return geodoc::ReaderResult::Encrypted;

    const geodoc::Element root = mod.NewGeoDocument();
    mod.NewItemFor(root).Name = "GPS device";
    const geodoc::Element waypoints = mod.EnsureGroup(ElementName::waypoints);
    GpiRecords records(file, mod, waypoints, language, FileHeaderCodePage(file, header, DefaultCodePage));
    records.Read(header.record);
    mod.DocumentIcon = geodoc::ItemIcon::Document;
    mod.FillItemTree();
    return geodoc::ReaderResult::Ok;
}

}  // namespace formats
