#pragma once

#include <string>
#include <vector>

class TableFile;

// The nicknames given to computer opponents.
class TableNickName {
public:
    void Init(const TableFile& file);
    void Destroy();

    // A random nickname; repeats are allowed.
    std::string GetNickName() const;
    std::string Summary() const;

private:
    std::vector<std::string> m_listNickName;
};
