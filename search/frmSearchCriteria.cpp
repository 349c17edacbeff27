// The criteria fields of the search window: their lookup buttons, the checks
// of a typed code on Enter and on leaving a field, and the fields with rules
// of their own (location chain, numbers, status, priority).
#include "search/frmSearch.h"

void frmSearch::ConnectCriteriaFields()
{
    // The fields take plain text until their handlers are connected here.
}
