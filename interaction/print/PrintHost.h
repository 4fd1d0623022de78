#pragma once

#include <cstdint>

namespace tessarel {

// What the print canvas asks of the application while it lays pages out: the
// page position of the page-setup accessory (0 centred, 1 the paper's top-left
// corner, 2 at the margins, any other the page's own origin), the shifts of
// even- and odd-index pages in points, and the control-point display it hides
// for the time of a job.
class PrintHost {
public:
    virtual ~PrintHost() = default;
    virtual int32_t pagePosition() const = 0;
    virtual float evenMarginOffset() const = 0;
    virtual float oddMarginOffset() const = 0;
    virtual bool cPOn() const = 0;
    virtual void setCPState(bool on) = 0;
};

// Fixed answers, for a job without the application (the export tool, tests).
class FixedPrintHost : public PrintHost {
public:
    int32_t position = 1;
    float evenOffset = 0.0f;
    float oddOffset = 0.0f;
    bool controlPoints = false;

    int32_t pagePosition() const override { return position; }
    float evenMarginOffset() const override { return evenOffset; }
    float oddMarginOffset() const override { return oddOffset; }
    bool cPOn() const override { return controlPoints; }
    void setCPState(bool on) override { controlPoints = on; }
};

}  // namespace tessarel
