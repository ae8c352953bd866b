// The simulator's answers, for the tests that read their fields. The JSON library is compiled in
// answers.cpp alone: `Answer` holds a parsed answer (or a value to compare one with) and reads it with
// the library's own rules, so a test file that reads answers compiles only this header.
#pragma once

#include <gtest/gtest.h>

#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qm::test {

// A JSON value: a whole answer, a part of one (sharing the parsed answer), or a value made in a test.
// Reading follows the JSON library's: comparisons and `get` convert as it does, a missing field or
// element reads as null, reading a field of something that is neither an object nor null throws.
class Answer {
 public:
  Answer();
  Answer(std::nullptr_t);
  Answer(bool b);
  Answer(int n);
  Answer(long n);
  Answer(long long n);
  Answer(unsigned n);
  Answer(unsigned long n);
  Answer(unsigned long long n);
  Answer(double d);
  Answer(const char* s);
  Answer(const std::string& s);
  template <class E>
  requires std::is_enum_v<E> Answer(E e) : Answer(static_cast<std::underlying_type_t<E>>(e)) {}
  // As the library reads a braced list: an object when every element is a pair whose first is a
  // string (`{{"ok", true}}`), otherwise an array.
  Answer(std::initializer_list<Answer> elements);
  static Answer array(std::initializer_list<Answer> elements = {});
  // Throws on text that is not JSON.
  static Answer parse(std::string_view text);

  Answer operator[](const char* key) const;
  Answer operator[](const std::string& key) const;
  Answer operator[](std::size_t index) const;
  Answer operator[](int index) const { return (*this)[static_cast<std::size_t>(index)]; }
  // These throw where the field or element is missing.
  Answer at(const std::string& key) const;
  Answer at(std::size_t index) const;
  Answer front() const;
  Answer back() const;
  bool contains(const std::string& key) const;
  // The field's value, or `fallback` when the object has no such field; defined for bool, int, long,
  // double and std::string.
  template <class T>
  T value(const std::string& key, const T& fallback) const;
  std::string value(const std::string& key, const char* fallback) const {
    return value<std::string>(key, fallback);
  }

  // Defined in answers.cpp for bool, int, long, long long, unsigned, unsigned long, double, std::string
  // and vectors of int, double and std::string.
  template <class T>
  T get() const;
  explicit operator bool() const { return get<bool>(); }

  std::size_t size() const;
  bool empty() const;
  bool is_null() const;
  bool is_boolean() const;
  bool is_number() const;
  bool is_string() const;
  bool is_array() const;
  bool is_object() const;
  std::string dump(int indent = -1) const;

  // The elements of an array or the values of an object, in order; a scalar is its own one element.
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Answer;
    using difference_type = std::ptrdiff_t;
    using pointer = const Answer*;
    using reference = const Answer&;
    const Answer& operator*() const { return (*items_)[at_]; }
    const Answer* operator->() const { return &(*items_)[at_]; }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++at_;
      return was;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }

   private:
    friend class Answer;
    std::shared_ptr<const std::vector<Answer>> items_;
    std::size_t at_ = 0;
  };
  using const_iterator = iterator;
  iterator begin() const;
  iterator end() const;

  friend bool operator==(const Answer& a, const Answer& b);
  friend std::partial_ordering operator<=>(const Answer& a, const Answer& b);
  // As the library has them: false where either side is not a number (or NaN).
  friend bool operator<=(const Answer& a, const Answer& b);
  friend bool operator>=(const Answer& a, const Answer& b);
  friend std::ostream& operator<<(std::ostream& os, const Answer& a);
  friend void PrintTo(const Answer& a, std::ostream* os);

 private:
  Answer(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node);
  explicit Answer(nlohmann::json&& value);
  // The whole parsed answer (or made value) this is part of, and the part.
  std::shared_ptr<const nlohmann::json> root_;
  const nlohmann::json* node_;
};

template <class Fixture>
class WithAnswers : public Fixture {
 protected:
  // Runs one command and returns its answer.
  Answer ask(const std::string& line) { return Answer::parse(this->sim->handle(line)); }
  // The first control on screen of this kind (and text, if given), as `state` lists it; null if none.
  Answer control(const std::string& kind, const std::string& text = "") {
    const Answer all = ask("state")["controls"];
    for (const Answer& c : all)
      if (c["kind"] == kind && c["on_screen"] && (text.empty() || c["text"] == text)) return c;
    return nullptr;
  }
  // Taps that control where a player sees it.
  void tap_control(const std::string& kind, const std::string& text = "") {
    const Answer c = control(kind, text);
    ASSERT_FALSE(c.is_null()) << "no " << kind << " " << text << " on screen";
    ask("tap " + std::to_string(c["x"].get<double>()) + " " + std::to_string(c["y"].get<double>()));
  }
};

}  // namespace qm::test
