/* The plan-information text that GetGuiPlan and GetPlanNumber write: the plan's kind,
 * customer class and first and next billing increments, "%d\t%d\t%d\t%d". Written and
 * read only through these two helpers. */
#pragma once

#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

typedef struct PlanInfo {
    int kind;           /* 1 basic plan, 2 carrier default rates, 3 named calling plan */
    int customerClass;  /* 1 residential, 2 business, 3 both */
    int firstIncrement; /* seconds */
    int nextIncrement;  /* seconds */
} PlanInfo;

/* Room for the text of any PlanInfo, with its end mark. */
enum { BrixPlanInfoSize = 48 };

/* Writes the text of info into out (room bytes); returns what snprintf returns. */
static inline int BrixWritePlanInfo(char* out, size_t room, const PlanInfo* info) {
    return snprintf(out, room, "%d\t%d\t%d\t%d", info->kind, info->customerClass,
                    info->firstIncrement, info->nextIncrement);
}

/* Reads four whole numbers separated by tabs, and nothing else; returns 1 and fills out,
 * or 0 and leaves out alone. */
static inline int BrixReadPlanInfo(const char* text, PlanInfo* out) {
    long v[4];
    const char* p = text;
    if (!p) return 0;
    for (int i = 0; i < 4; ++i) {
        char* end = NULL;
        if (i > 0 && *p++ != '\t') return 0;
        if (*p != '-' && (*p < '0' || *p > '9')) return 0;
        v[i] = strtol(p, &end, 10);
        if (end == p || v[i] < INT_MIN || v[i] > INT_MAX) return 0;
        p = end;
    }
    if (*p != '\0') return 0;
    out->kind = (int)v[0];
    out->customerClass = (int)v[1];
    out->firstIncrement = (int)v[2];
    out->nextIncrement = (int)v[3];
    return 1;
}
