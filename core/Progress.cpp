/*
 * Answers stop requests from gbStopRequested unless a given progress overrides StopAsked.
 */
#include "core/Progress.h"

#include "core/modTavrin.h"

bool Progress::StopAsked() const
{
    return gbStopRequested;
}

bool Progress::Stopping(const Progress* progress)
{
    return progress ? progress->StopAsked() : gbStopRequested;
}
