#pragma once

// Where the program sends its users: support mail, homepage and donations.
// All of them live here and nowhere else; the values are the project's
// placeholders until it has addresses of its own.
namespace ProgramLinks {

// Shown on the About page; a click opens a new mail to it.
inline constexpr char SupportMailAddress[] = "support@sorv.example";
// Shown on the About page; a click opens it in the web browser.
inline constexpr char HomepageAddress[] = "https://sorv.example";
// The donation service's host; its page is "/cgi-bin/webscr" there.
inline constexpr char DonationHost[] = "www.paypal.com";
// The account that receives donations.
inline constexpr char DonationAccount[] = "donations@sorv.example";

} // namespace ProgramLinks
