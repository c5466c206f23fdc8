/*
 * Joins code and message, unchanged, into fixed Japanese text with CRLF line breaks, closing with
 * advice to the user.
 */
#include "resident/internal_error.h"

namespace orv {

std::string InternalErrorText(int code, const std::string& message) {
    return "次の内部エラーが発生しました\r\n\r\nコード: " + std::to_string(code) + "\r\n" +
           "メッセージ: " + message + "\r\n\r\n" +
           "※このエラーが何度も表示されたときは，作者までご報告下さい" + "\r\n" +
           "また，コードとメッセージをメモした後は，一旦終了してください";
}

} // namespace orv
