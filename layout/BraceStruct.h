#pragma once

#include <cstdint>

namespace tessarel {

// One described brace or bracket. A brace type of -1 draws nothing: the record
// then only groups the barlines of its staves.
class BraceStruct {
public:
    void setData(int32_t braceType, int32_t startStaff, int32_t endStaff, bool hasBarline);

    int32_t braceType() const { return m_braceType; }
    int32_t startStaff() const { return m_startStaff; }
    int32_t endStaff() const { return m_endStaff; }
    bool hasBarline() const { return m_hasBarline; }

private:
    int32_t m_startStaff = -1;
    int32_t m_endStaff = -1;
    int32_t m_braceType = -1;
    bool m_hasBarline = true;
};

}  // namespace tessarel
