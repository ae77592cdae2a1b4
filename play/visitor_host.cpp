/*
 * Holds the registered host and answers with a do-nothing one otherwise.
 */
#include "play/visitor_host.h"

namespace {
TNoVisitorHost g_noHost;
TVisitorHost* g_host = nullptr;
}  // namespace

void VisitorHost_Set(TVisitorHost* host) { g_host = host; }

TVisitorHost& VisitorHost() { return g_host ? *g_host : g_noHost; }
