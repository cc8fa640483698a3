#pragma once

// A manager with one plain instance, made on the first call of Instance and kept for the life
// of the process.
template <class T>
class SingletonT {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }

    SingletonT(const SingletonT&) = delete;
    SingletonT& operator=(const SingletonT&) = delete;

protected:
    SingletonT() = default;
    ~SingletonT() = default;
};
