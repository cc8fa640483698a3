// `sparkduel-tool proto`: battle messages between JSON and their wire bytes, so captured traffic
// can be read and any message can be made by hand.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/json_util.h>

#include <charconv>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "net/PhotonDataType.h"
#include "tool/ToolRegistry.h"

namespace {

namespace pb = google::protobuf;

// A message of the schema by its name, or by its type code.
const pb::Descriptor* FindMessage(const std::string& type) {
    // Text that is not wholly a number keeps this value and is looked up as a message name.
    std::string name = type;
    int code = 0;
    auto [end, error] = std::from_chars(type.data(), type.data() + type.size(), code);
    // The number must use up the whole text: "12" is a code, while "12a" stops at the "a" and
    // stays a name, as does a number too large for an int.
    if (error == std::errc() && end == type.data() + type.size()) {
        auto member = static_cast<PhotonDataType>(code);
        // EnumName giving back the plain digits is taken to mean that the code has no enumerator.
        // The range is tested first, so here it is asked only about 1 to 255.
        if (code <= 0 || code > 255 || EnumName(member) == std::to_string(code)) {
            return nullptr;
        }
        name = EnumName(member);
    }
    // Finds top-level messages of the schema file that declares ProtoBattleUser, and gives null
    // for any other name. A type code works only where its enumerator is spelled like its message.
    return ProtoBattleUser::descriptor()->file()->FindMessageTypeByName(name);
}

// Returns an empty message owned by the caller, or null once the error is printed, so Encode and
// Decode only have to return 1.
std::unique_ptr<pb::Message> NewMessage(const std::string& type) {
    const pb::Descriptor* descriptor = FindMessage(type);
    if (descriptor == nullptr) {
        std::cerr << "sparkduel-tool proto: " << type
                  << " is neither a message of PhotonProto.txt nor a type code 1 to 14\n";
        return nullptr;
    }
    // The factory keeps the prototype; only the instance made by New() may be owned and deleted
    // here.
    return std::unique_ptr<pb::Message>(
        pb::MessageFactory::generated_factory()->GetPrototype(descriptor)->New());
}

std::string ToHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // The bytes must be read as unsigned: a negative char would shift to a negative index into
    // digits. 0xa7 gives "a7".
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 0x0f]);
    }
    return hex;
}

// Takes digits of either case. Empty text gives an empty string, not nullopt, and so reaches the
// parser as a message of no bytes.
std::optional<std::string> FromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        // Both digits must be consumed: "4g" reads as 4 but stops one short, and "0x" stops at the
        // "x", so a prefix is refused.
        if (error != std::errc() || end != hex.data() + i + 2) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

int Encode(const std::string& type, const std::string& json) {
    auto message = NewMessage(type);
    if (!message) {
        return 1;
    }
    pb::util::JsonParseOptions options;
    // A misspelled field name then fails the parse instead of silently vanishing from the encoded
    // bytes.
    options.ignore_unknown_fields = false;
    auto status = pb::util::JsonStringToMessage(json, message.get(), options);
    if (!status.ok()) {
        std::cerr << "sparkduel-tool proto encode: the JSON is not a " << message->GetTypeName() << ": "
                  << status.message() << "\n";
        return 1;
    }
    std::cout << ToHex(message->SerializeAsString()) << "\n";
    return 0;
}

int Decode(const std::string& type, const std::string& hex) {
    auto message = NewMessage(type);
    if (!message) {
        return 1;
    }
    auto bytes = FromHex(hex);
    if (!bytes) {
        std::cerr << "sparkduel-tool proto decode: " << hex << " is not an even number of hex digits\n";
        return 1;
    }
    if (!message->ParseFromString(*bytes)) {
        std::cerr << "sparkduel-tool proto decode: the bytes do not parse as " << message->GetTypeName()
                  << "\n";
        return 1;
    }
    pb::util::JsonPrintOptions options;
    // Without this the printer turns names into lowerCamelCase. The JSON parser accepts the schema
    // names too, so this output can be given back to encode.
    options.preserve_proto_field_names = true;
    std::string json;
    auto status = pb::util::MessageToJsonString(*message, &json, options);
    if (!status.ok()) {
        std::cerr << "sparkduel-tool proto decode: " << status.message() << "\n";
        return 1;
    }
    std::cout << json << "\n";
    // JSON has no form for them; say so rather than lose them quietly.
    const int unknown = message->GetReflection()->GetUnknownFields(*message).field_count();
    // This is a warning on stderr only: the JSON is already on stdout and the exit code stays 0.
    if (unknown > 0) {
        std::cerr << "sparkduel-tool proto decode: " << unknown
                  << " field(s) unknown to the schema are not shown in the JSON\n";
    }
    return 0;
}

int Run(const std::vector<std::string>& args) {
    // The size is tested first, so args[0] is not read from an empty list. Exit code 2 marks wrong
    // usage, 1 a failed conversion.
    if (args.size() != 3 || (args[0] != "encode" && args[0] != "decode")) {
        std::cerr << "usage: sparkduel-tool proto encode TYPE JSON | proto decode TYPE HEX\n";
        return 2;
    }
    return args[0] == "encode" ? Encode(args[1], args[2]) : Decode(args[1], args[2]);
}

const ToolRegistry::Entry kEntry(
    "proto",
    "      encode TYPE JSON: prints the battle message serialized, as lowercase hex\n"
    "      decode TYPE HEX: prints the battle message as JSON (schema field names)\n"
    "      TYPE is a message name of PhotonProto.txt or its type code\n",
    Run);

}  // namespace
