/*
 * Converts documents between DocMap and the protocol's messages. Write and WriteValue call each
 * other to walk down nested maps and arrays, and ReadMap and ReadValue do the same in the other
 * direction. The reading pair also carries a depth, so a message from outside cannot drive the
 * recursion beyond kMaxDepth, and stops at the first error.
 */
#include "platform/services/DocProto.h"

namespace sv = sparkduel::services;

namespace {

// Each case dereferences If for the type just matched, so the pointer cannot be null.
void WriteValue(const DocValue& value, sv::Value* out) {
    switch (value.Type()) {
        case DocType::Null:
            out->set_null_value(sv::NULL_VALUE);
            break;
        case DocType::Bool:
            out->set_bool_value(*value.If<bool>());
            break;
        case DocType::Int:
            out->set_int_value(*value.If<int64_t>());
            break;
        case DocType::Double:
            out->set_double_value(*value.If<double>());
            break;
        case DocType::String:
            out->set_string_value(*value.If<std::string>());
            break;
        case DocType::Map:
            // mutable_map_value marks the value as a map even if no field follows, so an empty map
            // is read back as a map.
            DocProto::Write(*value.If<DocMap>(), out->mutable_map_value());
            break;
        case DocType::Array: {
            sv::ArrayValue* array = out->mutable_array_value();  // an empty array keeps its kind
            for (const DocValue& item : *value.If<DocArray>()) {
                WriteValue(item, array->add_values());
            }
            break;
        }
    }
}

// Declared ahead because ReadValue and ReadMap call each other.
bool ReadMap(const sv::MapValue& in, int depth, DocMap* map, std::string* error);

// The depth is that of the map or array holding this value; a nested one counts as one deeper.
bool ReadValue(const sv::Value& in, int depth, DocValue* value, std::string* error) {
    switch (in.kind_case()) {
        case sv::Value::kNullValue:
            *value = DocValue();
            return true;
        case sv::Value::kBoolValue:
            *value = DocValue(in.bool_value());
            return true;
        case sv::Value::kIntValue:
            *value = DocValue(in.int_value());
            return true;
        case sv::Value::kDoubleValue:
            *value = DocValue(in.double_value());
            return true;
        case sv::Value::kStringValue:
            *value = DocValue(in.string_value());
            return true;
        case sv::Value::kMapValue: {
            DocMap map;
            if (!ReadMap(in.map_value(), depth + 1, &map, error)) {
                return false;
            }
            *value = DocValue(std::move(map));
            return true;
        }
        case sv::Value::kArrayValue: {
            // Arrays are checked here, while maps are checked on entry to ReadMap. With the limit
            // of 20, a map at depth 19 may hold an array at depth 20, but a map inside that array
            // would be at 21 and is refused.
            if (depth + 1 > DocProto::kMaxDepth) {
                *error = "maps and arrays are nested deeper than " + std::to_string(DocProto::kMaxDepth);
                return false;
            }
            DocArray array;
            array.reserve(static_cast<size_t>(in.array_value().values_size()));
            for (const sv::Value& item : in.array_value().values()) {
                // Each item is decoded straight into its new slot in the array.
                if (!ReadValue(item, depth + 1, &array.emplace_back(), error)) {
                    return false;
                }
            }
            *value = DocValue(std::move(array));
            return true;
        }
        // There is no default case; a value with no kind leaves the switch and is reported as an
        // error, not read as null.
        case sv::Value::KIND_NOT_SET:
            break;
    }
    *error = "a value has no kind";
    return false;
}

bool ReadMap(const sv::MapValue& in, int depth, DocMap* map, std::string* error) {
    if (depth > DocProto::kMaxDepth) {
        *error = "maps and arrays are nested deeper than " + std::to_string(DocProto::kMaxDepth);
        return false;
    }
    for (const sv::MapValue::Field& field : in.fields()) {
        DocValue value;
        // Each level puts its field name in front of the error, giving a path such as field "a":
        // field "b": a value has no kind. Keys are cut to 80 bytes to keep the message short.
        if (!ReadValue(field.value(), depth, &value, error)) {
            *error = "field \"" + field.key().substr(0, 80) + "\": " + *error;
            return false;
        }
        // If a message repeats a key, the last value wins but stays at the first one's position.
        map->Set(field.key(), std::move(value));
    }
    return true;
}

}  // namespace

void DocProto::Write(const DocMap& document, sv::MapValue* out) {
    for (const auto& [key, value] : document) {
        sv::MapValue::Field* field = out->add_fields();
        field->set_key(key);
        WriteValue(value, field->mutable_value());
    }
}

// Old contents are dropped first. After a failure the document can hold the fields read before the
// error, so use it only when the result is true.
bool DocProto::Read(const sv::MapValue& in, DocMap* document, std::string* error) {
    *document = DocMap();
    return ReadMap(in, 1, document, error);
}
