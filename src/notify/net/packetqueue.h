#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

// Queues of owned items. The send queue of the notification connection is a CSQueue<CPacket>.

template<class T> class CDeskList
{
public:
    void AddTail(std::unique_ptr<T> item) { m_items.push_back(std::move(item)); }
    void AddHead(std::unique_ptr<T> item) { m_items.push_front(std::move(item)); }
    // Deletes the head item; false when empty.
    bool RemoveHead()
    {
        if (m_items.empty())
            return false;
        m_items.pop_front();
        return true;
    }
    void Clear() { m_items.clear(); }
    std::size_t Count() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    T *Head() const { return m_items.empty() ? nullptr : m_items.front().get(); }

protected:
    std::deque<std::unique_ptr<T>> m_items;
};

// First in, first out.
template<class T> class CQueue : public CDeskList<T>
{
public:
    void Push(std::unique_ptr<T> item) { this->AddTail(std::move(item)); }
    // Hands the head item over to the caller; none when empty.
    std::unique_ptr<T> Pop()
    {
        if (this->m_items.empty())
            return nullptr;
        std::unique_ptr<T> item = std::move(this->m_items.front());
        this->m_items.pop_front();
        return item;
    }
};

// A lock that the queue takes around every push, pop and clear.
class CCriticalSectionA
{
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

template<class T> class CSQueue : private CQueue<T>
{
public:
    void Push(std::unique_ptr<T> item)
    {
        std::lock_guard<CSLock> guard(m_lock);
        CQueue<T>::Push(std::move(item));
    }
    std::unique_ptr<T> Pop()
    {
        std::lock_guard<CSLock> guard(m_lock);
        return CQueue<T>::Pop();
    }
    void Clear()
    {
        std::lock_guard<CSLock> guard(m_lock);
        CQueue<T>::Clear();
    }
    std::size_t Count()
    {
        std::lock_guard<CSLock> guard(m_lock);
        return CQueue<T>::Count();
    }
    bool IsEmpty() { return Count() == 0; }

private:
    struct CSLock
    {
        CCriticalSectionA section;
        void lock() { section.Lock(); }
        void unlock() { section.Unlock(); }
    };
    CSLock m_lock;
};
