#include "foundation/LibraryOnDemand.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

// The program does not link OpenSSL's libcrypto: its several thousand symbols would be bound
// before the login dialog could show, while only the password cipher and the checks of signed
// documents and updates need it. The functions the program calls are defined here instead, each
// passing its call on to libcrypto's own, which the first call loads. A function not listed here
// fails to link: add it below.
namespace {

LibraryOnDemand& libcrypto()
{
  static LibraryOnDemand library("libcrypto.so.3", "the cryptography library libcrypto");
  return library;
}

}  // namespace

#define RELAVO_FROM_LIBCRYPTO(Return, Name, Parameters, Arguments) \
  RELAVO_PASS_ON_C(libcrypto(), Return, Name, Parameters, Arguments)

RELAVO_FROM_LIBCRYPTO(EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (void), ())
RELAVO_FROM_LIBCRYPTO(void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX * c), (c))
RELAVO_FROM_LIBCRYPTO(int, EVP_CIPHER_CTX_ctrl, (EVP_CIPHER_CTX * ctx, int type, int arg, void* ptr),
                      (ctx, type, arg, ptr))
RELAVO_FROM_LIBCRYPTO(int, EVP_EncryptInit_ex,
                      (EVP_CIPHER_CTX * ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
                       const unsigned char* iv),
                      (ctx, cipher, impl, key, iv))
RELAVO_FROM_LIBCRYPTO(int, EVP_EncryptUpdate,
                      (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
                      (ctx, out, outl, in, inl))
RELAVO_FROM_LIBCRYPTO(int, EVP_EncryptFinal_ex, (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl), (ctx, out, outl))
RELAVO_FROM_LIBCRYPTO(int, EVP_DecryptInit_ex,
                      (EVP_CIPHER_CTX * ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
                       const unsigned char* iv),
                      (ctx, cipher, impl, key, iv))
RELAVO_FROM_LIBCRYPTO(int, EVP_DecryptUpdate,
                      (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
                      (ctx, out, outl, in, inl))
RELAVO_FROM_LIBCRYPTO(int, EVP_DecryptFinal_ex, (EVP_CIPHER_CTX * ctx, unsigned char* outm, int* outl),
                      (ctx, outm, outl))
RELAVO_FROM_LIBCRYPTO(const EVP_CIPHER*, EVP_aes_256_gcm, (void), ())
RELAVO_FROM_LIBCRYPTO(const EVP_MD*, EVP_sha256, (void), ())
RELAVO_FROM_LIBCRYPTO(EVP_MD_CTX*, EVP_MD_CTX_new, (void), ())
RELAVO_FROM_LIBCRYPTO(void, EVP_MD_CTX_free, (EVP_MD_CTX * ctx), (ctx))
RELAVO_FROM_LIBCRYPTO(int, EVP_DigestVerifyInit,
                      (EVP_MD_CTX * ctx, EVP_PKEY_CTX** pctx, const EVP_MD* type, ENGINE* e, EVP_PKEY* pkey),
                      (ctx, pctx, type, e, pkey))
RELAVO_FROM_LIBCRYPTO(int, EVP_DigestVerify,
                      (EVP_MD_CTX * ctx, const unsigned char* sigret, size_t siglen, const unsigned char* tbs,
                       size_t tbslen),
                      (ctx, sigret, siglen, tbs, tbslen))
RELAVO_FROM_LIBCRYPTO(void, EVP_PKEY_free, (EVP_PKEY * pkey), (pkey))
RELAVO_FROM_LIBCRYPTO(int, EVP_PKEY_get_base_id, (const EVP_PKEY* pkey), (pkey))
RELAVO_FROM_LIBCRYPTO(EVP_PKEY*, d2i_PUBKEY, (EVP_PKEY * *a, const unsigned char** in, long length), (a, in, length))
RELAVO_FROM_LIBCRYPTO(int, RAND_bytes, (unsigned char* buf, int num), (buf, num))
