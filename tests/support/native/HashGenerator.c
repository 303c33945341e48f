/* A native hash library in the maker's form: void generateHash(const char*, const char*, char*), told no
   buffer size. It writes "<key>|<parameters>" followed by a 64-digit hex checksum, far less than the
   caller's buffer; a parameter text of "unterminated" makes it write 60000 bytes without an end of its own. */
#include <stdio.h>
#include <string.h>

void generateHash(const char* parameters, const char* key, char* result) {
    if (strcmp(parameters, "unterminated") == 0) {
        memset(result, 'x', 60000);
        return;
    }
    unsigned long h = 5381;
    for (const char* p = parameters; *p; ++p) h = h * 33u + (unsigned char)*p;
    for (const char* p = key; *p; ++p) h = h * 33u + (unsigned char)*p;
    int n = sprintf(result, "%s|%s|", key, parameters);
    for (int i = 0; i < 4; ++i) n += sprintf(result + n, "%016lx", h * (unsigned long)(i + 1));
}
