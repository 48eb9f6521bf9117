#include <gtest/gtest.h>

#include <curl/curl.h>
#include <libpq-fe.h>
#include <openssl/rand.h>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// libpq, libcurl and libcrypto are no libraries the program needs at its start: none of them is recorded as
// needed, and the first call of one of their functions loads the library and answers as the
// library does.
namespace {

QStringList neededLibraries()
{
  const char* names = nullptr;
  QList<ElfW(Xword)> offsets;
  for (const ElfW(Dyn)* entry = _DYNAMIC; entry->d_tag != DT_NULL; ++entry) {
    if (entry->d_tag == DT_STRTAB)
      names = reinterpret_cast<const char*>(entry->d_un.d_ptr);
    else if (entry->d_tag == DT_NEEDED)
      offsets << entry->d_un.d_val;
  }
  QStringList needed;
  for (const ElfW(Xword) offset : offsets)
    needed << QString::fromLatin1(names + offset);
  return needed;
}

bool loaded(const char* file)
{
  void* handle = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
  if (handle)
    dlclose(handle);
  return handle != nullptr;
}

}  // namespace

TEST(LibraryOnDemand, LoadedByTheFirstCall)
{
  const QStringList needed = neededLibraries();
  EXPECT_TRUE(needed.contains("libQt6Core.so.6")) << needed.join(' ').toStdString();
  for (const QString& library : needed) {
    EXPECT_FALSE(library.startsWith("libpq")) << library.toStdString();
    EXPECT_FALSE(library.startsWith("libcurl")) << library.toStdString();
    EXPECT_FALSE(library.startsWith("libcrypto")) << library.toStdString();
  }

  EXPECT_STREQ(curl_easy_strerror(CURLE_OK), "No error");
  EXPECT_TRUE(loaded("libcurl.so.4"));
  EXPECT_EQ(PQresultStatus(nullptr), PGRES_FATAL_ERROR);
  EXPECT_TRUE(loaded("libpq.so.5"));
  unsigned char random[16] = {};
  EXPECT_EQ(RAND_bytes(random, int(sizeof random)), 1);
  EXPECT_TRUE(loaded("libcrypto.so.3"));

  // Options of every kind of value (long, object and function pointers, file offsets) and
  // information through a pointer reach the library as given.
  QTemporaryDir dir;
  QFile file(dir.filePath("daten.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("0123456789");
  file.close();
  CURL* curl = curl_easy_init();
  ASSERT_NE(curl, nullptr);
  QByteArray received;
  const QByteArray url = QUrl::fromLocalFile(file.fileName()).toEncoded();
  curl_write_callback collect = [](char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
  };
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_URL, url.constData()), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, curl_off_t(3)), CURLE_OK);
  EXPECT_EQ(curl_easy_perform(curl), CURLE_OK);
  EXPECT_EQ(received, "3456789");
  curl_off_t size = -1;
  EXPECT_EQ(curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &size), CURLE_OK);
  EXPECT_EQ(size, 7);
  curl_easy_cleanup(curl);
}
