/** The request log's filter form; every change applies at once. */
import { REQUEST_STATUS_LABELS } from '../../../domain/vocabularies';
import type { DeadlineFilter, LogFilters } from '../../../domain/request-log';

interface LogFilterFormProps {
  filters: LogFilters;
  departments: readonly { id: string; name: string }[];
  onChange: (next: LogFilters) => void;
}

export function LogFilterForm({ filters, departments, onChange }: LogFilterFormProps) {
  const set = <K extends keyof LogFilters>(key: K, value: LogFilters[K]) =>
    onChange({ ...filters, [key]: value });
  return (
    <form
      className="log-filters card card-pad"
      aria-label="Filters"
      role="search"
      onSubmit={(e) => e.preventDefault()}
    >
      <h2 className="log-filters-title">Filters</h2>
      <label className="field">
        <span className="field-label">Request number</span>
        <input
          type="search"
          placeholder="number contains…"
          value={filters.number}
          onChange={(e) => set('number', e.target.value)}
        />
      </label>
      <label className="field">
        <span className="field-label">Status</span>
        <select value={filters.status} onChange={(e) => set('status', e.target.value)}>
          <option value="">any</option>
          {Object.entries(REQUEST_STATUS_LABELS).map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </label>
      <label className="field">
        <span className="field-label">Department</span>
        <select value={filters.deptId} onChange={(e) => set('deptId', e.target.value)}>
          <option value="">any</option>
          {departments.map((d) => (
            <option key={d.id} value={d.id}>
              {d.name}
            </option>
          ))}
        </select>
      </label>
      <label className="field">
        <span className="field-label">Requester</span>
        <input
          type="search"
          placeholder="name contains…"
          value={filters.requester}
          onChange={(e) => set('requester', e.target.value)}
        />
      </label>
      <label className="field">
        <span className="field-label">Deadline</span>
        <select
          value={filters.deadline}
          onChange={(e) => set('deadline', e.target.value as DeadlineFilter)}
        >
          <option value="any">any</option>
          <option value="due-soon">Overdue or due soon</option>
          <option value="overdue">Overdue only</option>
        </select>
      </label>
      <label className="field">
        <span className="field-label">Received between</span>
        <input
          type="date"
          value={filters.receivedFrom}
          onChange={(e) => set('receivedFrom', e.target.value)}
        />
      </label>
      <label className="field">
        <span className="field-label">and</span>
        <input
          type="date"
          value={filters.receivedTo}
          onChange={(e) => set('receivedTo', e.target.value)}
        />
      </label>
    </form>
  );
}
