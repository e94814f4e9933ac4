/* tsbus.h: the client side of the window-message bus for calling programs, with a C interface.
 *
 * A calling program opens an endpoint (its "window"), starts `tessaro WND=<handle>` in the
 * directory with the bank data, waits for the registered message TS_Get_Client_Handle (its
 * lparam is the service's handle), then sends 71-byte copy-data requests to the service; each
 * reply arrives as a copy-data message of type 2 at the endpoint before the send returns.
 * The README has a worked example. All calls of one endpoint belong to one thread. */
#ifndef TESSARO_TSBUS_H
#define TESSARO_TSBUS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tsbus_endpoint tsbus_endpoint;

enum tsbus_kind { TSBUS_MESSAGE = 1, TSBUS_COPYDATA = 2 };

/* Results of the send calls. */
enum tsbus_status {
  TSBUS_OK = 0,          /* handled by the receiver */
  TSBUS_NO_WINDOW = 1,   /* no endpoint of that handle */
  TSBUS_TIMEOUT = 2,     /* no answer in time */
  TSBUS_BROKEN = 3,      /* the receiver dropped the connection before answering */
  TSBUS_INVALID = 4      /* handle 0, too many bytes, or no usable runtime directory */
};

typedef struct tsbus_message {
  int kind;               /* TSBUS_MESSAGE or TSBUS_COPYDATA */
  uint32_t sender;        /* sender's handle (0 when it has none) */
  uint32_t number;        /* message number, or the copy-data type number */
  int64_t wparam, lparam; /* TSBUS_MESSAGE only */
  const void* data;       /* TSBUS_COPYDATA: the bytes, valid during the handler call */
  size_t size;
} tsbus_message;

/* Called for every message sent to the endpoint; its return value is the sender's result. */
typedef int64_t (*tsbus_handler)(void* user, const tsbus_message* message);

/* Opens an endpoint under a fresh handle (handle 0) or the given one, in the runtime directory
 * ($XDG_RUNTIME_DIR/tessaro, else /tmp/tessaro-<uid>). NULL on failure. */
tsbus_endpoint* tsbus_open(uint32_t handle, tsbus_handler handler, void* user);
void tsbus_close(tsbus_endpoint* endpoint);
uint32_t tsbus_handle(const tsbus_endpoint* endpoint);
/* Readable whenever messages wait; for select/poll loops, followed by tsbus_pump(e, 0). */
int tsbus_fd(const tsbus_endpoint* endpoint);
/* Handles waiting messages; waits up to timeout_ms (-1: no limit) for the first one.
 * Returns how many were handled. */
int tsbus_pump(tsbus_endpoint* endpoint, int timeout_ms);

/* The number of a registered message name (the same for every process of the user); 0 on
 * failure. */
uint32_t tsbus_register_message(const char* name);

/* Synchronous sends: they return when the receiver has handled the message, and messages to
 * `endpoint` are handled meanwhile (endpoint may be NULL for a process without one). The
 * receiver's result goes to *result when result is not NULL. timeout_ms <= 0: 5 seconds. */
int tsbus_send_message(tsbus_endpoint* endpoint, uint32_t target, uint32_t number, int64_t wparam, int64_t lparam,
                       int64_t* result, int timeout_ms);
int tsbus_send_copydata(tsbus_endpoint* endpoint, uint32_t target, uint32_t type, const void* data, size_t size,
                        int64_t* result, int timeout_ms);
const char* tsbus_status_text(int status);

/* The derivation service's 71-byte blocks. */
#define TSBUS_BLOCK_SIZE 71
#define TSBUS_REPLY_TYPE 2
#define TSBUS_CLOSE_MESSAGE 0x0010 /* asks the service window to close */

/* Fills a request block: bank code (at most 8 characters) and account (at most 10). */
void tsbus_request(char block[TSBUS_BLOCK_SIZE], const char* bank_code, const char* account);

typedef struct tsbus_reply {
  char bank_code[9], account[11], bic[12], iban[36], result_code[3];
} tsbus_reply;
/* Reads a reply block of `size` bytes (missing bytes count as zero); every text ends at its
 * field's end at the latest. */
void tsbus_read_reply(const void* data, size_t size, tsbus_reply* reply);

#ifdef __cplusplus
}
#endif

#endif
