#pragma once

#include <cstdint>

#include "model/core/Score.h"

namespace tessarel {

class LMStaff;
class MSpine;
class ScoreView;
class System;

// The formatter's barline, brace and staff-kind commands at the insertion
// cursor: the cursor's measure, the cursor staff's index in its system and the
// cursor's beat. Barline kinds are the panel's 0-8 (single, final double, thin
// double, dotted, repeat end, repeat start, repeat both, none, thin triple).
// Barline scopes: 0 the cursor's measure, 1 its system, 2 it to the end of the
// score. Brace scopes: 0 the cursor's system, others it and every later one.
// Staff-kind scopes: 0 the cursor's system, 1 it to the last. Other values do
// nothing. Nothing is taken out of the score, so no undo is recorded.
class BarlineCommands {
public:
    static constexpr int32_t singleCode = 19;
    static constexpr int32_t thinDoubleCode = 25;

    explicit BarlineCommands(ScoreView& score) : m_score(score) { }

    // ---- The barline before a measure --------------------------------------------------------
    // A shown key change is preceded by a thin double barline, a removed one by
    // a single barline; spans of other kinds stay. Nothing for measure 0.
    void makeDoubleBarlineBefore(int32_t measure);
    void makeSingleBarlineBefore(int32_t measure);
    static void makeDoubleBarlineBeforeInScore(int32_t measure, Score& score);

    // ---- Barlines over a scope ---------------------------------------------------------------
    // what: 0 every span takes the kind, 1 one span over the system, 2 one span a staff.
    void changeBarline(int32_t kind, int32_t what, int32_t scope);
    void changeBarline(int32_t kind, int32_t scope);
    void makeSystemBarline(int32_t kind, int32_t scope);
    void makeStaffBarlines(int32_t kind, int32_t scope);
    // The span covering the cursor's staff takes the kind.
    void setSingleBarline(int32_t kind, int32_t scope);
    void barlineWithAbove(int32_t scope);
    void breakWithAbove(int32_t scope);

    // ---- Braces -------------------------------------------------------------------------------
    // Staves by index in each system (the panel's numbers less one).
    void addNewBrace(int32_t braceKind, int32_t scope, int32_t firstStaff, int32_t lastStaff);
    void removeThisBrace(int32_t scope);
    void changeThisBrace(int32_t braceKind, int32_t scope);

    // ---- Staff kinds --------------------------------------------------------------------------
    // staffNumber counts from 1; atCursor makes the change at the cursor's beat.
    void doChangeStaff(int32_t menuIndex, int32_t staffNumber, int32_t scope, bool atCursor, int32_t dotted);
    // The kind changes of a measure moved from one system to another go with it.
    static void transferStaffTypes(int32_t measure, System& source, System& target);
    // b takes a's kind at the end of a's system; the second form the other way round.
    static void forceStaffTypeFromTo(const LMStaff& from, LMStaff& to);
    static void forceNextStaffTypeFromTo(LMStaff& from, const LMStaff& to);

private:
    template <class Operation>
    void forBarlineScope(int32_t scope, Operation operation);
    template <class Operation>
    void forBraceScope(int32_t scope, Operation operation);
    static void changeBarlineBefore(int32_t measure, Score& score, int32_t from, int32_t to);

    ScoreView& m_score;
};

}  // namespace tessarel
