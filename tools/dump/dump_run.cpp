/*
 * Runs one read the way the open-file window would and reports it. ParseArguments turns the
 * command line into Arguments, or writes the reason to `err`. RunDump then checks the file, picks
 * the format-table entry from --format or the extension, finds its reader through `lookup` and
 * reads into a ReadTarget. The table turns the reader's result into a message. WriteReport prints
 * the JSON object, or, with --to and no message, the tree is written as GPX or KML instead.
 */
#include "dump_run.h"

#include <charconv>
#include <exception>
#include <optional>
#include <string_view>

#include <sys/stat.h>

#include "formats/geo_writer.h"
#include "geodoc/geo_document.h"
#include "json_writer.h"
#include "tree_json.h"

namespace dump {
namespace {

constexpr int ExitRead = 0;
constexpr int ExitUsage = 1;
constexpr int ExitRefused = 2;

constexpr std::string_view Usage =
    "usage: veltrano-dump [--format N] [--to gpx|kml] [--stats] FILE\n"
    "  N: 1-based entry of the open-file window's format list\n"
    "  --to: write the file's items as GPX 1.1 or KML 2.2 instead of the JSON\n"
    "  --stats: give every route, track and segment its statistics in the JSON\n";

// An index of 1 means no format was given, so the extension decides; an empty `to` means the JSON
// report.
struct Arguments {
    std::string file;
    int index = 1;
    std::optional<formats::WriteFormat> to;
    bool stats = false;
};

// Only these exact lower-case words are taken: "GPX" gives none, which ParseArguments reports as a
// usage error.
std::optional<formats::WriteFormat> ParseWriteFormat(std::string_view text)
{
    if (text == "gpx")
        return formats::WriteFormat::Gpx;
    if (text == "kml")
        return formats::WriteFormat::Kml;
    return std::nullopt;
}

// The value of an option given as "--name VALUE" or "--name=VALUE"; none
// when `args[i]` is not that option. `missing` is set when the value is.
std::optional<std::string_view> OptionValue(const std::vector<std::string>& args, std::size_t& i,
                                            std::string_view name, bool& missing)
{
    const std::string& arg = args[i];
    if (arg == name) {
        // An option that is the last argument has no value to take: `missing` is set and nothing
        // is returned.
        if (i + 1 == args.size()) {
            missing = true;
            return std::nullopt;
        }
        // Advancing `i` past the value keeps the caller's loop from reading it again as the file
        // name.
        return args[++i];
    }
    // The '=' check keeps "--tox" from matching "--to"; "--to=" gives an empty value, which
    // ParseWriteFormat then refuses.
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
        return std::string_view(arg).substr(name.size() + 1);
    return std::nullopt;
}

std::optional<int> ParseIndex(std::string_view text)
{
    int value = 0;
    // The whole text must be the number: "3x" stops at 'x', so `end` is short of the text's end
    // and the text is refused. FormatAt then rejects any number with no table entry.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !formats::FormatAt(value))
        return std::nullopt;
    return value;
}

// None after writing the reason to `err`.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::ostream& err)
{
    Arguments parsed;
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // This is reset for each argument; it is read only by the check after the two OptionValue
        // calls.
        bool missing = false;
        if (arg == "--stats") {
            parsed.stats = true;
            continue;
        }
        if (const auto to = OptionValue(args, i, "--to", missing)) {
            parsed.to = ParseWriteFormat(*to);
            if (!parsed.to) {
                err << "veltrano-dump: --to takes gpx or kml\n" << Usage;
                return std::nullopt;
            }
            continue;
        }
        // This call leaves `missing` untouched for "--to", since "--to" is not "--format". When
        // "--to" ended the list, the flag is still set from above, and the message below takes its
        // wording from `arg`.
        const std::optional<std::string_view> indexText = OptionValue(args, i, "--format", missing);
        if (missing) {
            err << "veltrano-dump: " << arg << (arg == "--to" ? " needs gpx or kml\n" : " needs a number\n")
                << Usage;
            return std::nullopt;
        }
        if (!indexText) {
            // A lone "--" falls through and is taken as the file name, as is any argument not
            // starting with "--", such as "-x".
            if (arg.rfind("--", 0) == 0 && arg != "--") {
                err << "veltrano-dump: unknown option " << arg << "\n" << Usage;
                return std::nullopt;
            }
            if (haveFile) {
                err << "veltrano-dump: one file only\n" << Usage;
                return std::nullopt;
            }
            parsed.file = arg;
            haveFile = true;
            continue;
        }
        const auto index = ParseIndex(*indexText);
        if (!index) {
            err << "veltrano-dump: the format must be a number from 1 to " << formats::FileFormats().size()
                << "\n"
                << Usage;
            return std::nullopt;
        }
        parsed.index = *index;
    }
    // With no file at all, only the usage text is printed.
    if (!haveFile) {
        err << Usage;
        return std::nullopt;
    }
    return parsed;
}

bool IsExistingFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void WriteReport(std::ostream& out, std::optional<int> result, std::optional<std::string> message,
                 const geodoc::ReadTarget& target, bool withStatistics)
{
    std::string head = "{\"result\":";
    // A null result marks a report made before any reader ran, as with the direct-open refusal.
    head += result ? std::to_string(*result) : "null";
    head += ",\"message\":";
    if (message)
        AppendJsonString(head, *message);
    else
        head += "null";
    // For a refusal before reading, this is the default info of a fresh ReadTarget.
    const geodoc::FileInfo& info = target.FileInfo;
    head += ",\"fileInfo\":{\"format\":";
    AppendJsonString(head, info.FormatName);
    head += ",\"internalType\":";
    AppendJsonString(head, info.InternalType);
    head += ",\"name\":";
    AppendJsonString(head, info.FileName);
    head += ",\"size\":" + std::to_string(info.FileSize) + "}";
    // Only a read with something to tell has the list, so that the dumps of
    // sound files stay as they were.
    if (!target.Warnings.empty()) {
        head += ",\"warnings\":[";
        for (std::size_t i = 0; i < target.Warnings.size(); ++i) {
            if (i > 0)
                head += ',';
            AppendJsonString(head, target.Warnings[i]);
        }
        head += ']';
    }
    // The head is written as one piece before the tree, which WriteNodeJson streams in pieces of
    // its own; the closing brace comes last.
    head += ",\"tree\":";
    out << head;
    const geodoc::ItemTree& tree = target.ItemTree;
    if (tree.Empty()) {
        out << "null";
    } else {
        WriteNodeJson(out, tree, tree.FirstNode(), withStatistics);
        // Only a document with elements that carry no item gives more than
        // one top-level node; they are listed rather than dropped.
        const std::size_t topLevel = tree.ChildCount(geodoc::ItemTree::InvisibleRoot);
        if (topLevel > 1) {
            out << ",\"otherTopLevelNodes\":[";
            // The comma goes before every listed node but the first.
            for (std::size_t row = 1; row < topLevel; ++row) {
                if (row > 1)
                    out << ',';
                WriteNodeJson(out, tree, tree.Child(geodoc::ItemTree::InvisibleRoot, row), withStatistics);
            }
            out << ']';
        }
    }
    out << "}\n";
}

}  // namespace

int RunDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const ReaderLookup& lookup)
{
    const auto parsed = ParseArguments(args, err);
    if (!parsed)
        return ExitUsage;
    // The window silently ignores a missing file and a file without
    // extension; here they are usage errors.
    if (!IsExistingFile(parsed->file)) {
        err << "veltrano-dump: no such file: " << parsed->file << "\n";
        return ExitUsage;
    }
    // With a format given, the extension does not matter.
    const std::string extension = formats::LowerExtension(parsed->file);
    // "--format 1" counts as no option here, so it is refused just the same.
    if (extension.empty() && parsed->index == 1) {
        err << "veltrano-dump: the file has no extension, the open-file window would not read it "
               "(give --format N): "
            << parsed->file << "\n";
        return ExitUsage;
    }

    geodoc::ReadTarget target;
    int index = parsed->index;
    // A result that is still 1 means no reader is chosen for this extension.
    if (index == 1)
        index = formats::IndexForExtension(extension);
    if (index == 1) {
        WriteReport(out, std::nullopt, formats::DirectOpenInstruction(extension), target, false);
        return ExitRefused;
    }
    const formats::FileFormat& format = *formats::FormatAt(index);
    const formats::ReaderFn reader = lookup(format.Reader);
    if (!reader) {
        err << "veltrano-dump: " << formats::ReaderName(format.Reader) << " is not built in, so \""
            << format.DisplayName << "\" files cannot be read\n";
        return ExitUsage;
    }

    // The result stays Corrupt if the reader throws, since the assignment then never happens.
    geodoc::ReaderResult result = geodoc::ReaderResult::Corrupt;
    try {
        result = reader(parsed->file, target);
    } catch (const std::exception&) {
        // A failure the reader did not foresee is a corrupt file, as the
        // format table's readers report it.
        target.ItemTree.ClearItemTree();
    }
    // An empty message is what the --to branch and the exit status treat as a successful read.
    auto message = formats::ResultMessage(format.Reader, result, extension);
    // A read that counts as success but left no tree (a KML root without
    // features) has nothing to show: refused with the nothing-loaded text.
    if (!message && target.ItemTree.Empty())
        message = formats::ResultMessage(format.Reader, geodoc::ReaderResult::NothingLoaded, extension);
    // The warnings go to `err` so that `out` holds only the GPX or KML document.
    if (!message && parsed->to) {
        for (const std::string& warning : target.Warnings)
            err << "veltrano-dump: " << warning << "\n";
        formats::WriteGeoDocument(target.ItemTree, target.ItemTree.FirstNode(), *parsed->to, out);
        return ExitRead;
    }
    WriteReport(out, geodoc::ResultCode(result),
                message ? std::optional<std::string>(*message) : std::nullopt, target, parsed->stats);
    return message ? ExitRefused : ExitRead;
}

}  // namespace dump
