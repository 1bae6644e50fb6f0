#ifndef LOMIRA_PLATFORM_FRAME_MESSAGE_PROTOCOL_H
#define LOMIRA_PLATFORM_FRAME_MESSAGE_PROTOCOL_H
/* What the two ends of the frame message channel on Linux agree on: the web
 * process extension (platform/gtk/web_extension/frame_messages.c) and the
 * shell (platform/gtk/gtk_frame_messages.cpp, platform/gtk_transport/frame_batch.h). Plain
 * C, so that both include it. */

/* The user message that carries a batch of page messages to the shell (and
 * whose reply carries the answers ready then). */
#define LOMIRA_FRAME_MESSAGE_NAME "lomira-ipc"
/* The user message that carries later answers from the shell to the page. */
#define LOMIRA_FRAME_ANSWERS_NAME "lomira-ipc-answers"
/* The window properties under which the extension leaves a document's two
 * one-shot channel functions before any script runs; the shell's first
 * injected script (ipc-shim.js, which gets these names filled in) takes and
 * deletes them. */
#define LOMIRA_FRAME_MESSAGE_HOOK "__SHELL_IPC_MESSAGE_HOOK__"
#define LOMIRA_FRAME_ANSWER_HOOK "__SHELL_IPC_ANSWER_HOOK__"
/* The shell's failure page (kFailurePageAddress in platform.h) has no
 * bridge: its documents get no hook either. */
#define LOMIRA_FRAME_FAILURE_PAGE_PREFIX "shell://failure/"
/* Spaces after a JSON text beside the fields: the shell reads the text where
 * it arrives, and its JSON reader may read this far past the text's end. */
#define LOMIRA_FRAME_JSON_PADDING 64
/* Payloads from this size on go in sealed shared memory beside the message:
 * the engine would otherwise copy the message's bytes twice in each process. */
#define LOMIRA_FRAME_SHARED_FROM (256 * 1024)

#endif
