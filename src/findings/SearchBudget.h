#pragma once

#include <QtGlobal>

#include <algorithm>

// The work an approximate search may still do, in steps: a 64-bit word step of the bit-vector
// search, or a symbol compared or read by an exact one. It is what keeps a search whose filter
// finds nothing to narrow (a contract that repeats the quote's words all through) from growing
// with contract length × quote length.
class SearchBudget
{
public:
    explicit SearchBudget(qsizetype steps)
        : m_left(std::max<qsizetype>(steps, 0))
    {}

    qsizetype left() const { return m_left; }
    qsizetype spent() const { return m_spent; }

    // Takes `steps` if that many are left.
    bool take(qsizetype steps)
    {
        if (steps > m_left)
            return false;
        spend(steps);
        return true;
    }

    // Records work already done, whether or not it was left.
    void spend(qsizetype steps)
    {
        m_spent += steps;
        m_left = std::max<qsizetype>(m_left - steps, 0);
    }

private:
    qsizetype m_left = 0;
    qsizetype m_spent = 0;
};
