/*
 * Parses a netCDF classic header from bytes held in memory: magic and version, record count,
 * dimension list, global attributes, then the variable list. For each variable it keeps the name,
 * the shape resolved from dimension ids, the type and the data offset, and it skips every
 * attribute. ReadFloatVariable then decodes a variable's big-endian floats from the same bytes,
 * using that shape and offset. All header reads go through HeaderReader, which throws rather than
 * read past the end.
 */
#include "netcdf_classic.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace databuild {
namespace {

// Tags that open each header list; an absent list is written as two zero words instead.
constexpr std::uint32_t DimensionTag = 0x0A;
constexpr std::uint32_t VariableTag = 0x0B;
constexpr std::uint32_t AttributeTag = 0x0C;

// Byte and char take 1 byte, short 2, int and float 4, double 8, numbered as in NetcdfType.
std::size_t TypeSize(std::uint32_t type)
{
    switch (type) {
        case 1:
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
        case 5:
            return 4;
        case 6:
            return 8;
        default:
            throw std::runtime_error("netCDF: unknown type " + std::to_string(type));
    }
}

// Sequential reader over the header with bounds checks.
class HeaderReader {
public:
    // Keeps only a view, so the bytes must outlive the reader.
    explicit HeaderReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint32_t U32()
    {
        Need(4);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
        pos_ += 4;
        // Big-endian: bytes 00 00 01 02 give 258.
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    }

    std::uint64_t U64()
    {
        const std::uint64_t high = U32();
        // High word first, as in the file.
        return (high << 32) | U32();
    }

    void Skip(std::uint64_t count)
    {
        Need(count);
        pos_ += static_cast<std::size_t>(count);
    }

    // A name: length, bytes, padding to a multiple of four.
    std::string Name()
    {
        const std::uint32_t length = U32();
        Need(length);
        std::string name(bytes_.substr(pos_, length));
        Skip(Padded(length));
        return name;
    }

    // Rounds up to a multiple of four: 5 gives 8, 8 stays 8, 0 stays 0.
    static std::uint64_t Padded(std::uint64_t length) { return (length + 3) / 4 * 4; }

private:
    void Need(std::uint64_t count) const
    {
        // Written as count > remaining, so a huge count cannot overflow pos_ + count; pos_ never
        // passes the size, so the subtraction does not wrap.
        if (count > bytes_.size() - pos_)
            throw std::runtime_error("netCDF: header cut short");
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

void SkipAttributes(HeaderReader& in)
{
    // Layout: tag, count, then for each attribute its name, type, element count and values padded
    // to four bytes.
    const std::uint32_t tag = in.U32();
    const std::uint32_t count = in.U32();
    // An absent list is two zero words.
    if (tag == 0 && count == 0)
        return;
    if (tag != AttributeTag)
        throw std::runtime_error("netCDF: attribute list expected");
    for (std::uint32_t i = 0; i < count; ++i) {
        in.Name();
        const std::size_t size = TypeSize(in.U32());
        // The product is taken in 64 bits: for example, 3 shorts take 6 bytes, padded to 8.
        in.Skip(HeaderReader::Padded(std::uint64_t(in.U32()) * size));
    }
}

}  // namespace

std::vector<NetcdfVariable> ReadNetcdfVariables(std::string_view file)
{
    // Version byte 1 uses 32-bit data offsets, 2 uses 64-bit ones.
    if (file.size() < 4 || file.substr(0, 3) != "CDF" || (file[3] != 1 && file[3] != 2))
        throw std::runtime_error("not a netCDF classic file");
    const bool wideOffsets = file[3] == 2;
    HeaderReader in(file);
    // Skips the magic and version already checked.
    in.Skip(4);
    in.U32();  // number of records: record variables are refused below

    std::vector<std::uint64_t> dimensions;
    const std::uint32_t dimTag = in.U32();
    const std::uint32_t dimCount = in.U32();
    if (dimTag != DimensionTag && !(dimTag == 0 && dimCount == 0))
        throw std::runtime_error("netCDF: dimension list expected");
    for (std::uint32_t i = 0; i < dimCount; ++i) {
        in.Name();
        // Length 0 marks the record dimension, which ReadFloatVariable refuses.
        dimensions.push_back(in.U32());
    }

    SkipAttributes(in);

    std::vector<NetcdfVariable> variables;
    const std::uint32_t varTag = in.U32();
    const std::uint32_t varCount = in.U32();
    if (varTag != VariableTag && !(varTag == 0 && varCount == 0))
        throw std::runtime_error("netCDF: variable list expected");
    for (std::uint32_t i = 0; i < varCount; ++i) {
        NetcdfVariable variable;
        variable.Name = in.Name();
        const std::uint32_t rank = in.U32();
        for (std::uint32_t d = 0; d < rank; ++d) {
            const std::uint32_t id = in.U32();
            // Dimension ids index the list above in declaration order.
            if (id >= dimensions.size())
                throw std::runtime_error("netCDF: variable " + variable.Name + " names an unknown dimension");
            variable.Shape.push_back(dimensions[id]);
        }
        SkipAttributes(in);
        const std::uint32_t type = in.U32();
        // Called only to throw on an unknown type before the cast.
        TypeSize(type);
        variable.Type = static_cast<NetcdfType>(type);
        in.U32();  // vsize: recomputed from the shape where needed
        // The offset width follows the version byte.
        variable.Begin = wideOffsets ? in.U64() : in.U32();
        variables.push_back(std::move(variable));
    }
    return variables;
}

std::vector<float> ReadFloatVariable(std::string_view file, const NetcdfVariable& variable)
{
    if (variable.Type != NetcdfType::Float)
        throw std::runtime_error("netCDF: variable " + variable.Name + " is not float");
    std::uint64_t count = 1;
    for (const std::uint64_t length : variable.Shape) {
        if (length == 0)
            throw std::runtime_error("netCDF: record variable " + variable.Name + " is not supported");
        // Each value takes at least one byte, so a running product above the file size cannot fit.
        // Checking before multiplying also keeps count from overflowing.
        if (count > file.size() / length)  // more values than the file has bytes
            throw std::runtime_error("netCDF: data of " + variable.Name + " lies beyond the end of the file");
        count *= length;
    }
    // Begin is checked first, so the subtraction cannot wrap; then count four-byte values must fit
    // in what remains.
    if (variable.Begin > file.size() || count > (file.size() - variable.Begin) / 4)
        throw std::runtime_error("netCDF: data of " + variable.Name + " lies beyond the end of the file");
    std::vector<float> values(static_cast<std::size_t>(count));
    const auto* p = reinterpret_cast<const unsigned char*>(file.data() + variable.Begin);
    for (auto& value : values) {
        const std::uint32_t bits =
            (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
        // Reinterprets the big-endian IEEE bits as a float without conversion.
        value = std::bit_cast<float>(bits);
        p += 4;
    }
    return values;
}

}  // namespace databuild
