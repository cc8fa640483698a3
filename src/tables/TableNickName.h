#pragma once

#include <string>
#include <vector>

class RandomSource;
class TableFile;

// The nicknames given to computer opponents.
class TableNickName {
public:
    void Init(const TableFile& file);
    void Destroy();

    // A random nickname; repeats are allowed.
    std::string GetNickName(RandomSource& random) const;
    std::string Summary() const;

private:
    std::vector<std::string> m_listNickName;
};
