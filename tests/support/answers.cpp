// The one test file that compiles the JSON library: `Answer` reads through it.
#include "support/answers.h"

#include <nlohmann/json.hpp>
#include <ostream>

namespace qm::test {

namespace {

// Answers keep a plain pointer to their node, so the null they point to for a missing field or
// element has to outlive them all. A function-local static does, and one shared value is enough
// because nodes are only read.
const nlohmann::json& null_json() {
  static const nlohmann::json null;
  return null;
}

}  // namespace

// The library value is built with parentheses here and in the constructors below, because braces
// would select the library's initializer-list constructor and could wrap the value in a
// one-element array.
Answer::Answer() : Answer(nlohmann::json()) {}
Answer::Answer(std::nullptr_t) : Answer(nlohmann::json(nullptr)) {}
Answer::Answer(bool b) : Answer(nlohmann::json(b)) {}
Answer::Answer(int n) : Answer(nlohmann::json(n)) {}
Answer::Answer(long n) : Answer(nlohmann::json(n)) {}
Answer::Answer(long long n) : Answer(nlohmann::json(n)) {}
Answer::Answer(unsigned n) : Answer(nlohmann::json(n)) {}
Answer::Answer(unsigned long n) : Answer(nlohmann::json(n)) {}
Answer::Answer(unsigned long long n) : Answer(nlohmann::json(n)) {}
Answer::Answer(double d) : Answer(nlohmann::json(d)) {}
Answer::Answer(const char* s) : Answer(nlohmann::json(s)) {}
Answer::Answer(const std::string& s) : Answer(nlohmann::json(s)) {}

// The other constructors that make a value end up here. The address is taken before root is moved
// from, since a moved-from shared_ptr is null; moving the pointer does not move the JSON it owns.
Answer::Answer(nlohmann::json&& value) {
  auto root = std::make_shared<const nlohmann::json>(std::move(value));
  node_ = root.get();
  root_ = std::move(root);
}

// Makes a part of an existing answer without copying JSON. Holding root keeps the node alive after
// the Answer it was read from is gone, so chains such as ask("state")["controls"] can be kept.
Answer::Answer(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node)
    : root_(std::move(root)), node_(node) {}

Answer::Answer(std::initializer_list<Answer> elements) {
  bool is_object = true;
  // The tests run in this order so that [0] is read only on a two-element array. In {{"kind",
  // "objSlider"}, {"x", -2}} each inner list first becomes an array, and the outer one then finds
  // two string-led pairs and becomes an object. One element of another shape makes the whole list
  // an array.
  for (const Answer& e : elements)
    if (!e.node_->is_array() || e.node_->size() != 2 || !(*e.node_)[0].is_string()) is_object = false;
  nlohmann::json made = is_object ? nlohmann::json::object() : nlohmann::json::array();
  for (const Answer& e : elements) {
    // A repeated key keeps its first value, as emplace does not overwrite.
    if (is_object)
      made.emplace((*e.node_)[0].get<std::string>(), (*e.node_)[1]);
    else
      made.push_back(*e.node_);
  }
  *this = Answer(std::move(made));
}

// Skips the pair test, so a list of string-led pairs stays an array and an empty list gives []
// rather than {}.
Answer Answer::array(std::initializer_list<Answer> elements) {
  nlohmann::json made = nlohmann::json::array();
  for (const Answer& e : elements) made.push_back(*e.node_);
  return Answer(std::move(made));
}

Answer Answer::parse(std::string_view text) { return Answer(nlohmann::json::parse(text)); }

Answer Answer::operator[](const std::string& key) const {
  // Null yields null again, so a chain of reads through a missing field ends in null instead of
  // throwing.
  if (node_->is_null()) return Answer(root_, &null_json());
  // Needed before find, which reports "not found" on a number or string and would let the mistake
  // pass as null.
  if (!node_->is_object()) node_->at(key);  // throws, as reading a field of a non-object does
  const auto it = node_->find(key);
  return Answer(root_, it == node_->end() ? &null_json() : &*it);
}

Answer Answer::operator[](const char* key) const { return (*this)[std::string(key)]; }

Answer Answer::operator[](std::size_t index) const {
  if (node_->is_null()) return Answer(root_, &null_json());
  if (!node_->is_array()) node_->at(index);  // throws, as reading an element of a non-array does
  // An index past the end reads as null, where at throws. A negative int, cast to size_t by the
  // header's overload, becomes huge and on an array lands here too.
  return Answer(root_, index < node_->size() ? &(*node_)[index] : &null_json());
}

Answer Answer::at(const std::string& key) const { return Answer(root_, &node_->at(key)); }
Answer Answer::at(std::size_t index) const { return Answer(root_, &node_->at(index)); }
Answer Answer::front() const { return Answer(root_, &node_->front()); }
Answer Answer::back() const { return Answer(root_, &node_->back()); }
// Tells a field that holds null from one that is absent; operator[] reads both as null.
bool Answer::contains(const std::string& key) const { return node_->contains(key); }

// The fallback covers only an absent key: a field present with an unconvertible type still throws.
// As the body is visible in this file alone, a further type needs its own instantiation line below
// or the test fails to link.
template <class T>
T Answer::value(const std::string& key, const T& fallback) const {
  return node_->value(key, fallback);
}
template bool Answer::value(const std::string&, const bool&) const;
template int Answer::value(const std::string&, const int&) const;
template long Answer::value(const std::string&, const long&) const;
template double Answer::value(const std::string&, const double&) const;
template std::string Answer::value(const std::string&, const std::string&) const;

template <class T>
T Answer::get() const {
  return node_->get<T>();
}
template bool Answer::get() const;
template int Answer::get() const;
template long Answer::get() const;
template long long Answer::get() const;
template unsigned Answer::get() const;
template unsigned long Answer::get() const;
template double Answer::get() const;
template std::string Answer::get() const;
template std::vector<int> Answer::get() const;
template std::vector<double> Answer::get() const;
template std::vector<std::string> Answer::get() const;

std::size_t Answer::size() const { return node_->size(); }
bool Answer::empty() const { return node_->empty(); }
bool Answer::is_null() const { return node_->is_null(); }
bool Answer::is_boolean() const { return node_->is_boolean(); }
bool Answer::is_number() const { return node_->is_number(); }
bool Answer::is_string() const { return node_->is_string(); }
bool Answer::is_array() const { return node_->is_array(); }
bool Answer::is_object() const { return node_->is_object(); }
std::string Answer::dump(int indent) const { return node_->dump(indent); }

// Wraps the elements up front, each sharing root_, and the iterator and its copies share ownership
// of that list. The loop visits as many elements as size() reports: none for null, one for a
// scalar.
Answer::iterator Answer::begin() const {
  auto items = std::make_shared<std::vector<Answer>>();
  for (const nlohmann::json& e : *node_) items->push_back(Answer(root_, &e));
  iterator it;
  it.items_ = std::move(items);
  return it;
}

// Carries only a position, which is all that iterator equality looks at; it has no items, so it
// must not be dereferenced.
Answer::iterator Answer::end() const {
  iterator it;
  it.at_ = node_->size();
  return it;
}

bool operator==(const Answer& a, const Answer& b) { return *a.node_ == *b.node_; }
std::partial_ordering operator<=>(const Answer& a, const Answer& b) { return *a.node_ <=> *b.node_; }
bool operator<=(const Answer& a, const Answer& b) { return *a.node_ <= *b.node_; }
bool operator>=(const Answer& a, const Answer& b) { return *a.node_ >= *b.node_; }
std::ostream& operator<<(std::ostream& os, const Answer& a) { return os << a.node_->dump(); }
// GoogleTest finds this by name when it prints a value in a failure message.
void PrintTo(const Answer& a, std::ostream* os) { *os << a.node_->dump(); }

}  // namespace qm::test
