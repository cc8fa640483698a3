#pragma once

#include <google/protobuf/arena.h>

#include <cstddef>

// A protobuf arena whose first block lives in this object, so a small message parsed or built on it
// where the object is a local costs no allocation; a larger one spills to the heap as usual.
template <size_t kBytes>
class StackArena {
public:
    StackArena() : m_cArena(Options(m_block)) {}
    StackArena(const StackArena&) = delete;
    StackArena& operator=(const StackArena&) = delete;

    template <class Message>
    Message& Create() {
        return *google::protobuf::Arena::CreateMessage<Message>(&m_cArena);
    }

private:
    static google::protobuf::ArenaOptions Options(char* block) {
        google::protobuf::ArenaOptions options;
        options.initial_block = block;
        options.initial_block_size = kBytes;
        return options;
    }

    alignas(8) char m_block[kBytes];
    google::protobuf::Arena m_cArena;
};
